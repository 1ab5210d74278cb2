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
// How long going away waits for the server to take our notifications down.
constexpr int kCloseTimeoutMs = 500;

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

DBusNotifier::~DBusNotifier() {
    // The program is going: nothing of ours may stay up saying what no longer holds. The calls
    // are waited for (briefly), or they could still sit in the queue when the process ends.
    for (const Tagged& tagged : std::as_const(tagged_))
        if (tagged.id != 0) closeNow(tagged.id);
    for (QDBusPendingCallWatcher* call : std::as_const(closing_)) call->waitForFinished();
}

void DBusNotifier::post(const Content& content) {
    post(content, QString());
}

void DBusNotifier::post(const Content& content, const QString& tag) {
    if (!bus_.isConnected()) return;
    if (!tag.isEmpty()) {
        Tagged& tagged = tagged_[tag];
        if (tagged.pending) {
            // The id to replace is on its way: this one follows it, in its place.
            tagged.next = content;
            tagged.withdrawn = false;
            return;
        }
        tagged.pending = true;
    }
    if (bodyMarkup_) {
        send(content, tag);
        return;
    }
    QPointer<DBusNotifier> self(this);
    fetchCapabilities([self, content, tag] {
        if (self) self->send(content, tag);
    });
}

void DBusNotifier::withdraw(const QString& tag) {
    auto found = tagged_.find(tag);
    if (found == tagged_.end()) return;
    if (found->pending) {
        found->withdrawn = true;
        found->next.reset();
        return;
    }
    const uint id = found->id;
    tagged_.erase(found);
    if (id == 0) return;
    posted_.remove(id);
    auto message = QDBusMessage::createMethodCall(service, path, interface, "CloseNotification");
    message << id;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCloseTimeoutMs), this);
    closing_.append(watcher);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        closing_.removeOne(call);
        call->deleteLater();
    });
}

void DBusNotifier::closeNow(uint id) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, "CloseNotification");
    message << id;
    bus_.call(message, QDBus::Block, kCloseTimeoutMs);
}

void DBusNotifier::sent(const QString& tag, std::optional<uint> id) {
    if (tag.isEmpty()) return;
    auto found = tagged_.find(tag);
    if (found == tagged_.end()) return;
    Tagged& tagged = *found;
    tagged.pending = false;
    if (id) tagged.id = *id;
    if (tagged.withdrawn) {
        tagged.withdrawn = false;
        withdraw(tag);
        return;
    }
    if (tagged.next) {
        const Content next = *tagged.next;
        tagged.next.reset();
        post(next, tag);
    }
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

void DBusNotifier::send(const Content& content, const QString& tag) {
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
    // A tagged notification takes the place of the one before it under the same tag.
    const uint replaces = tag.isEmpty() ? 0 : tagged_.value(tag).id;
    message << appName_ << replaces << appIcon_ << content.title << body << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        std::optional<uint> id;
        if (reply.isValid()) {
            id = reply.value();
            posted_.insert(*id);
        }
        sent(tag, id);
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
    // Closed by the user or the server: the next one under its tag replaces nothing.
    for (Tagged& tagged : tagged_)
        if (tagged.id == id) tagged.id = 0;
}

}  // namespace marrowfen::Desktop
