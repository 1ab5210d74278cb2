#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

#include "services/service_config.h"
#include "services/service_http.h"
#include "services/usage.h"

class QAction;

namespace marrowfen {
class Clock;
class Updates;
namespace Desktop {
class Notifier;
}
namespace Platform {
class UserDefaults;
}
}  // namespace marrowfen

namespace marrowfen::services {

class Notices;
class UpdateService;

// The maker's shared services, made once by the shell: configuration, the notices with the
// usage question, the usage ping and the update service. Everything stays quiet unless the
// build's dictionary configures it. One request path (ServiceHttp) serves every request.
// Main thread. The shell's part:
//     AppServices services(AppServices::Context::standard());
//     services.provideUpdates();           // before the model is made
//     services::provideToQml(&services);   // before the QML engine loads (services/qml/notices_qml.h)
//     ...model.start()...; services.start(true);
// and in each window's root item: NoticeHost { anchors.fill: parent } (import AppServices).
class AppServices : public QObject {
    Q_OBJECT
public:
    struct Context {
        ServiceConfig config;
        UsageEndpoint usageEndpoint;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Platform::UserDefaults> defaults;
        HttpLimits limits;
        std::function<Usage::Machine()> machine;
        std::function<void(const QUrl&)> openLink;
        // Where update notifications go; asked once, when the update service is made.
        std::function<std::shared_ptr<Desktop::Notifier>()> makeNotifier;

        // The real system: the compiled-in dictionary and build settings, the system clock,
        // the standard user defaults, the desktop's link handler and notifications.
        static Context standard();
    };

    explicit AppServices(Context context, QObject* parent = nullptr);
    ~AppServices() override;

    const ServiceConfig& config() const { return context_.config; }
    Notices* notices() const { return notices_; }
    Usage* usage() const { return usage_; }
    ServiceHttp* network() const { return network_; }

    // The update service, made (and started) on the first call when the dictionary has an
    // identifier and the update-feed key; null otherwise, for good.
    Updates* updates();
    int updateServicesMade() const { return updateServicesMade_; }

    // Makes Updates::shared() answer with this object's update service, for the model.
    // Undone when this object goes.
    void provideUpdates();

    // Once the application has launched: makes the update service when `withUpdates`, then
    // starts the notices. Does nothing without a bundle identifier; later calls are harmless.
    void start(bool withUpdates);

    // New menu actions, parented to `parent`: "Check for Updates…" when there is an update
    // service, then, when the build offers the usage ping, the checkable "Share Anonymous Usage"
    // that follows the stored answer.
    QList<QAction*> menuItems(QObject* parent);

private:
    Context context_;
    ServiceHttp* network_;
    Usage* usage_;
    Notices* notices_;
    UpdateService* updates_ = nullptr;
    bool updatesAsked_ = false;
    bool providing_ = false;
    int updateServicesMade_ = 0;
};

// Opens an http or https link with the desktop's handler; anything else is ignored.
void openLinkWithDesktop(const QUrl& url);

}  // namespace marrowfen::services
