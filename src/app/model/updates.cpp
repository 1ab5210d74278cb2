#include "app/model/updates.h"

namespace marrowfen {
namespace {

// The information dictionary compiled into the program. The build defines these only for
// packages that carry an updater.
std::map<std::string, std::string> bundleInformation() {
    std::map<std::string, std::string> info;
#ifdef MARROWFEN_BUNDLE_IDENTIFIER
    info[Updates::identifierKey] = MARROWFEN_BUNDLE_IDENTIFIER;
#endif
#ifdef MARROWFEN_UPDATE_FEED
    info[Updates::feedKey] = MARROWFEN_UPDATE_FEED;
#endif
    return info;
}

}  // namespace

bool Updates::isConfigured(const std::map<std::string, std::string>& info) {
    auto identifier = info.find(identifierKey);
    return identifier != info.end() && !identifier->second.empty() && info.count(feedKey) > 0;
}

Updates* Updates::shared() {
    // Never destroyed: the service lives as long as the process.
    static Updates* const service = isConfigured(bundleInformation()) ? new Updates() : nullptr;
    return service;
}

}  // namespace marrowfen
