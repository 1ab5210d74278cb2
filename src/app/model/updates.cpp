#include "app/model/updates.h"

#include "app/model/bundle_info.h"

namespace marrowfen {

bool Updates::isConfigured(const std::map<std::string, std::string>& info) {
    auto identifier = info.find(identifierKey);
    return identifier != info.end() && !identifier->second.empty() && info.count(feedKey) > 0;
}

Updates* Updates::shared() {
    // Never destroyed: the service lives as long as the process.
    static Updates* const service = isConfigured(BundleInfo::dictionary()) ? new Updates() : nullptr;
    return service;
}

}  // namespace marrowfen
