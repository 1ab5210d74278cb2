/*
 * Carries the model's notifications to the D-Bus notifier it owns and brings clicks back as the
 * base class's own signal. Posts, withdrawals and permission questions are forwarded with no state
 * kept here, and standard() decides whether there is such an object at all.
 */
#include "app/shell/desktop_notifier.h"

#include <utility>

#include "app/model/bundle_info.h"
#include "app/shell/window_identity.h"
#include "platform/desktop/notifications.h"

namespace marrowfen {

DesktopNotifier::DesktopNotifier(std::unique_ptr<Desktop::DBusNotifier> notifier, QObject* parent)
    : Notifier(parent), notifier_(std::move(notifier)) {
    connect(notifier_.get(), &Desktop::Notifier::clicked, this, &Notifier::clicked);
}

// Defined here, where DBusNotifier is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
DesktopNotifier::~DesktopNotifier() = default;

std::shared_ptr<Notifier> DesktopNotifier::standard() {
    // Without an identity to post under, nothing is posted or asked. The installed icon and
    // the desktop file are both named after the identifier.
    if (BundleInfo::identifier().empty()) return nullptr;
    return std::make_shared<DesktopNotifier>(
        std::make_unique<Desktop::DBusNotifier>(QStringLiteral("Marrowfen"), desktopFileId()));
}

void DesktopNotifier::post(const NotificationContent& content, const QString& tag) {
    notifier_->post({content.title, content.body, content.sound, content.critical}, tag);
}

void DesktopNotifier::withdraw(const QString& tag) {
    notifier_->withdraw(tag);
}

void DesktopNotifier::requestPermission(QObject* context, std::function<void()> done) {
    notifier_->requestPermission(context, std::move(done));
}

void DesktopNotifier::queryAllowed(QObject* context, std::function<void(bool)> done) {
    notifier_->queryAllowed(context, std::move(done));
}

}  // namespace marrowfen
