#include "platform/desktop/notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <utility>

namespace marrowfen::Desktop {

namespace {

// Queries must not hang the model when a server is wedged.
constexpr int kQueryTimeoutMs = 5000;

// Runs `fn` from the event loop once the current call has returned, unless `context` is gone.
void later(QObject* context, std::function<void()> fn) {
    QTimer::singleShot(0, context, std::move(fn));
}

}  // namespace

DBusNotifier::DBusNotifier(QString appName, QString appIcon, QDBusConnection bus, QObject* parent)
    : Notifier(parent), appName_(std::move(appName)), appIcon_(std::move(appIcon)), bus_(std::move(bus)) {
    if (!bus_.isConnected()) return;
    // Naming the service makes the bus deliver these signals only from the name's owner.
    bus_.connect(service, path, interface, "ActionInvoked", this, SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, "NotificationClosed", this,
                 SLOT(onNotificationClosed(uint, uint)));
}

void DBusNotifier::post(const Content& content) {
    if (!bus_.isConnected()) return;
    if (bodyMarkup_) {
        send(content);
        return;
    }
    QPointer<DBusNotifier> self(this);
    fetchCapabilities([self, content] {
        if (self) self->send(content);
    });
}

void DBusNotifier::fetchCapabilities(std::function<void()> then) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, then = std::move(then)](QDBusPendingCallWatcher* call) {
                QDBusPendingReply<QStringList> reply = *call;
                call->deleteLater();
                // An error leaves the capability unknown; the notification still goes out as
                // plain text, and the next post asks again.
                if (reply.isValid()) bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
                then();
            });
}

void DBusNotifier::send(const Content& content) {
    // A server that reads markup would take "<" or "&" in a file name as markup.
    const QString body = bodyMarkup_.value_or(false) ? content.body.toHtmlEscaped() : content.body;
    QVariantMap hints;
    if (content.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    // Urgency is a byte: 0 low, 1 normal, 2 critical.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(content.critical ? 2 : 1));
    if (!appIcon_.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), appIcon_);
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};

    auto message = QDBusMessage::createMethodCall(service, path, interface, "Notify");
    message << appName_ << uint(0) << appIcon_ << content.title << body << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        if (reply.isValid()) posted_.insert(reply.value());
    });
}

void DBusNotifier::requestPermission(QObject* context, std::function<void()> done) {
    // Desktop notification servers ask nothing: a running server is the permission.
    later(context, std::move(done));
}

void DBusNotifier::queryAllowed(QObject* context, std::function<void(bool)> done) {
    QPointer<QObject> guard(context);
    if (!bus_.isConnected()) {
        later(context, [done = std::move(done)] { done(false); });
        return;
    }
    auto message = QDBusMessage::createMethodCall(service, path, interface, "GetServerInformation");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [guard, done = std::move(done)](QDBusPendingCallWatcher* call) {
                const bool answered = !call->isError();
                call->deleteLater();
                if (guard) done(answered);
            });
}

void DBusNotifier::onActionInvoked(uint id, const QString& actionKey) {
    if (actionKey == QLatin1String("default") && posted_.contains(id)) emit clicked();
}

void DBusNotifier::onNotificationClosed(uint id, uint /*reason*/) {
    posted_.remove(id);
}

}  // namespace marrowfen::Desktop
