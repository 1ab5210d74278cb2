/*
 * Builds the shared services from one Context and wires them together: the request path comes
 * first, then usage, then the notices, which take a pointer to usage. All of them are children of
 * AppServices. The update service is made lazily in updates(), which the provider lambda, start()
 * and menuItems() all go through, so they share one instance or one lasting null.
 */
#include "services/app_services.h"

#include <QAction>
#include <QDesktopServices>

#include "app/model/clock.h"
#include "app/model/preferences.h"
#include "platform/desktop/notifications.h"
#include "services/message_feed.h"
#include "services/notices.h"
#include "services/update_service.h"

namespace marrowfen::services {

void openLinkWithDesktop(const QUrl& url) {
    if (AppMessage::linkOffered(url)) QDesktopServices::openUrl(url);
}

AppServices::Context AppServices::Context::standard() {
    Context context;
    context.config = ServiceConfig::from(ServiceConfig::bundleDictionary());
    context.usageEndpoint = UsageEndpoint::fromBuild();
    context.clock = Clock::system();
    context.defaults = Preferences::standardDefaults();
    context.machine = &Usage::runningMachine;
    context.openLink = &openLinkWithDesktop;
    // Copied out so that the lambda owns its string and does not refer to the local `context`,
    // which is gone by the time a notifier is asked for.
    const QString name = context.config.name;
    context.makeNotifier = [name] { return std::make_shared<Desktop::DBusNotifier>(name); };
    return context;
}

// `context_` is declared before `network_`, so it is already filled when the version is read from
// it; the moved-from parameter must not be used here.
AppServices::AppServices(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)), network_(new ServiceHttp(context_.config.version, this)) {
    usage_ = new Usage({context_.config, context_.usageEndpoint, context_.clock, context_.defaults, network_,
                        context_.limits, context_.machine},
                       this);
    notices_ = new Notices({context_.config, context_.clock, context_.defaults, network_, context_.limits, usage_,
                            context_.openLink},
                           this);
}

AppServices::~AppServices() {
    // The provider captures `this`, so it has to be withdrawn before the object goes; an instance
    // that never installed one leaves the provider alone.
    if (providing_) Updates::setProvider({});
}

Updates* AppServices::updates() {
    if (updatesAsked_) return updates_;
    // Set before the configuration check, so a refusal is remembered too: the first call returns
    // null below, and later calls return `updates_`, which is still null.
    updatesAsked_ = true;
    if (!context_.config.updatesConfigured) return nullptr;
    UpdateService::Dependencies deps;
    deps.feed = QUrl(context_.config.updateFeed, QUrl::StrictMode);
    deps.version = context_.config.version;
    deps.appName = context_.config.name;
    deps.clock = context_.clock;
    deps.defaults = context_.defaults;
    deps.network = network_;
    deps.limits = context_.limits;
    deps.notifier = context_.makeNotifier ? context_.makeNotifier() : nullptr;
    deps.openLink = context_.openLink;
    updates_ = new UpdateService(std::move(deps), this);
    ++updateServicesMade_;
    return updates_;
}

void AppServices::provideUpdates() {
    providing_ = true;
    Updates::setProvider([this] { return updates(); });
}

void AppServices::start(bool withUpdates) {
    if (context_.config.identifier.isEmpty()) return;
    if (withUpdates) updates();
    notices_->start();
}

QList<QAction*> AppServices::menuItems(QObject* parent) {
    QList<QAction*> items;
    // Building a menu can be what makes the update service, if nobody asked for it earlier.
    if (Updates* service = updates()) {
        auto* check = new QAction(QStringLiteral("Check for Updates\u2026"), parent);
        connect(check, &QAction::triggered, service, &Updates::checkNow);
        items.append(check);
    }
    if (!usage_->offered()) return items;
    auto* share = new QAction(QStringLiteral("Share Anonymous Usage"), parent);
    share->setCheckable(true);
    share->setChecked(usage_->allowed());
    // Qt has already flipped the tick when `triggered` arrives, so the new answer is worked out
    // from the stored one, not from the action.
    connect(share, &QAction::triggered, usage_, [this] { usage_->setAllowed(!usage_->allowed()); });
    // Brings the tick back to the stored answer, whoever changed it. setChecked() does not emit
    // `triggered`, so the two connections cannot loop, and with `share` as context this one ends
    // with the action.
    connect(usage_, &Usage::allowedChanged, share, [this, share] { share->setChecked(usage_->allowed()); });
    items.append(share);
    return items;
}

}  // namespace marrowfen::services
