#pragma once

#include <QObject>

#include <map>
#include <string>

namespace marrowfen {

// The software-update service, or nothing. Linux packages ship no update framework, so the
// service exists only when the build's information dictionary names a bundle identifier and
// an update feed; today's builds name neither, and shared() stays null.
class Updates : public QObject {
    Q_OBJECT
public:
    // The information key whose presence (any value) asks for the update service.
    static constexpr const char* feedKey = "SUFeedURL";
    static constexpr const char* identifierKey = "CFBundleIdentifier";

    // Made on the first call, main thread only; every later call gives the same answer.
    static Updates* shared();

    // Whether `info` asks for the update service: a bundle identifier and the feed key.
    static bool isConfigured(const std::map<std::string, std::string>& info);

private:
    Updates() = default;
};

}  // namespace marrowfen
