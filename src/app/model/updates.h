#pragma once

#include <QObject>

#include <map>
#include <string>

#include "app/model/bundle_info.h"

namespace marrowfen {

// The software-update service, or nothing. Linux packages ship no update framework, so the
// service exists only when the build's information dictionary names a bundle identifier and
// an update feed (MARROWFEN_BUNDLE_UPDATE_FEED, empty by default, so shared() stays null).
class Updates : public QObject {
    Q_OBJECT
public:
    // The information key whose presence (any value) asks for the update service.
    static constexpr const char* feedKey = BundleInfo::updateFeedKey;
    static constexpr const char* identifierKey = BundleInfo::identifierKey;

    // Made on the first call, main thread only; every later call gives the same answer.
    static Updates* shared();

    // Whether `info` asks for the update service: a bundle identifier and the feed key.
    static bool isConfigured(const std::map<std::string, std::string>& info);

private:
    Updates() = default;
};

}  // namespace marrowfen
