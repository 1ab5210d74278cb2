#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "app/model/updates.h"
#include "services/service_http.h"


namespace marrowfen {
class Clock;
class Timer;
namespace Desktop {
class Notifier;
}
namespace Platform {
class UserDefaults;
}
}  // namespace marrowfen

namespace marrowfen::services {

// What an update feed announces: {"version": "1.4", "url": "https://…"}.
struct UpdateOffer {
    QString version;
    QUrl url;  // the download page, always https

    // Strict: both strings present, the version not empty, the url an https address.
    static std::optional<UpdateOffer> decode(const QByteArray& json);
};

// A check-only update service: Linux packages carry no update framework, and installing is the
// package manager's job. It fetches the feed, and when it names a newer version than ours, posts
// a notification whose click opens the download page. A user's check also says when the
// program is up to date or the feed could not be read. While automatic checks are on, it checks
// once a day. Main thread.
class UpdateService final : public Updates {
    Q_OBJECT
public:
    static constexpr const char* automaticChecksKey = "UpdatesAutomaticChecks";
    static constexpr const char* automaticDownloadsKey = "UpdatesAutomaticDownloads";
    static constexpr const char* lastCheckKey = "UpdatesLastCheck";  // Unix seconds
    static constexpr double checkInterval = 86'400;
    // The first automatic check after start waits this long, so launch stays quiet.
    static constexpr double firstCheckDelay = 60;

    struct Dependencies {
        QUrl feed;                      // the feed key's value
        QString version;                // ours
        QString appName;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Platform::UserDefaults> defaults;
        ServiceHttp* network = nullptr;  // not owned
        HttpLimits limits;
        std::shared_ptr<Desktop::Notifier> notifier;
        std::function<void(const QUrl&)> openLink;
    };

    // Starts the daily check schedule at once.
    explicit UpdateService(Dependencies deps, QObject* parent = nullptr);
    ~UpdateService() override;

    bool canCheck() const override;
    bool installAutomatically() const override;
    void setInstallAutomatically(bool on) override;
    QString version() const override { return deps_.version; }
    void checkNow() override;

    // Automatic checks: on unless stored off.
    bool checksAutomatically() const;

    // The last offer seen newer than ours, for tests.
    const std::optional<UpdateOffer>& announced() const { return announced_; }

private:
    enum class Trigger { user, schedule };
    void check(Trigger trigger);
    void scheduleNext(double seconds);
    void finish(Trigger trigger, std::optional<QByteArray> body);

    Dependencies deps_;
    bool checking_ = false;
    std::optional<UpdateOffer> announced_;
    QUrl pendingDownload_;  // what a click on our notification opens
    std::unique_ptr<Timer> timer_;
};

}  // namespace marrowfen::services
