#include "app/model/bundle_info.h"

namespace marrowfen::BundleInfo {

const std::map<std::string, std::string>& dictionary() {
    static const std::map<std::string, std::string> info = [] {
        std::map<std::string, std::string> out;
        auto put = [&out](const char* key, const char* value) {
            if (value && *value) out[key] = value;
        };
        put(identifierKey, MARROWFEN_BUNDLE_IDENTIFIER);
        put(versionKey, MARROWFEN_BUNDLE_VERSION);
        put(displayNameKey, MARROWFEN_BUNDLE_DISPLAY_NAME);
        put(siteKey, MARROWFEN_BUNDLE_SITE);
        put(slugKey, MARROWFEN_BUNDLE_SLUG);
        put(updateFeedKey, MARROWFEN_BUNDLE_UPDATE_FEED);
        return out;
    }();
    return info;
}

std::string identifier() {
    const auto& info = dictionary();
    auto it = info.find(identifierKey);
    return it == info.end() ? std::string() : it->second;
}

std::string applicationId() {
    const std::string id = identifier();
    return id.empty() ? std::string("marrowfen") : id;
}

}  // namespace marrowfen::BundleInfo
