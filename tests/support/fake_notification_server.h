/*
 * Answers notification calls on the session bus and keeps what it was sent in public lists for a
 * test to inspect. After start() claims the service name, QtDBus passes incoming calls to
 * handleMessage, which records them, replies and updates the set of ids on screen. The test plays
 * the user through invokeAction() and close(), which send the signals a desktop would. start()
 * must succeed before clients can find the server by its name.
 */
#pragma once

// A recording org.freedesktop.Notifications server for tests, on its own connection to the
// (private) session bus, so calls from the code under test really cross the bus. Like a real
// server it keeps the id of a notification that replaces another (replaces_id) and tells
// NotificationClosed when one is closed.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace marrowfen::testing {

class FakeNotificationServer final : public QDBusVirtualObject {
public:
    struct Notification {
        // The id given in the reply, while replacesId is what the caller asked for; they differ
        // when the replaced one was no longer shown.
        uint id = 0;
        uint replacesId = 0;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* objectPath = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    // QtDBus shares connections by name, so two servers in one process need different names to be
    // separate peers on the bus.
    explicit FakeNotificationServer(QString connectionName = QStringLiteral("fake-notification-server"))
        : name_(std::move(connectionName)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}

    ~FakeNotificationServer() override {
        stop();
        QDBusConnection::disconnectFromBus(name_);
    }

    // False when there is no session bus or the name is taken.
    bool start() {
        if (!bus_.isConnected()) return false;
        // The object goes in before the name, so a client that sees the name appear finds
        // something behind it. If the name is taken, the object is withdrawn again.
        if (!bus_.registerVirtualObject(objectPath, this)) return false;
        if (!bus_.registerService(service)) {
            bus_.unregisterObject(objectPath);
            return false;
        }
        running_ = true;
        return true;
    }

    void stop() {
        // Makes a second call harmless, as when a test stops the server and the destructor does so
        // again.
        if (!running_) return;
        bus_.unregisterService(service);
        bus_.unregisterObject(objectPath);
        running_ = false;
    }

    // The user clicks (`action` "default") or picks another action of notification `id`.
    void invokeAction(uint id, const QString& action) {
        auto signal = QDBusMessage::createSignal(objectPath, interface, "ActionInvoked");
        signal << id << action;
        bus_.send(signal);
    }

    void close(uint id) {
        // Unlike CloseNotification, this leaves the closed list alone, so that list holds only
        // what the client asked for.
        shown.remove(id);
        auto signal = QDBusMessage::createSignal(objectPath, interface, "NotificationClosed");
        // Reason 2 in the notification specification: dismissed by the user.
        signal << id << uint(2);
        bus_.send(signal);
    }

    // Read at each GetCapabilities call, so a test can change it before the client asks.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    QList<Notification> received;
    QSet<uint> shown;    // on screen now
    QList<uint> closed;  // every CloseNotification, in order

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Returning false leaves the message unhandled, and QtDBus answers the caller with an
        // error.
        if (message.interface() != QLatin1String(interface)) return false;
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (member == QLatin1String("Notify") && args.size() == 8) {
            Notification n;
            n.replacesId = args[1].toUInt();
            // Zero means nothing to replace. The first Notify gets 1; one replacing 1 while it is
            // shown keeps 1; after 1 is closed, the same request gets 2.
            n.id = n.replacesId != 0 && shown.contains(n.replacesId) ? n.replacesId : nextId_++;
            n.appName = args[0].toString();
            n.appIcon = args[2].toString();
            n.summary = args[3].toString();
            n.body = args[4].toString();
            n.actions = args[5].toStringList();
            // A string list arrives already converted, but the hints map comes as a raw
            // QDBusArgument and needs the cast. The eighth argument, the expiry time, is not kept.
            n.hints = qdbus_cast<QVariantMap>(args[6]);
            received.append(n);
            shown.insert(n.id);
            connection.send(message.createReply(QVariant::fromValue(n.id)));
            return true;
        }
        if (member == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant::fromValue(capabilities)));
            return true;
        }
        if (member == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(
                QList<QVariant>{QStringLiteral("fake"), QStringLiteral("tests"), QStringLiteral("1"),
                                QStringLiteral("1.2")}));
            return true;
        }
        if (member == QLatin1String("CloseNotification") && args.size() == 1) {
            const uint id = args[0].toUInt();
            closed.append(id);
            connection.send(message.createReply());
            // The reply goes out before the signal. An id that is not on screen is still recorded
            // and answered, but no signal follows.
            if (shown.remove(id)) {
                auto signal = QDBusMessage::createSignal(objectPath, interface, "NotificationClosed");
                signal << id << uint(3);  // closed by a call to CloseNotification
                connection.send(signal);
            }
            return true;
        }
        return false;
    }

private:
    // Declared before bus_, whose initialiser reads it.
    QString name_;
    QDBusConnection bus_;
    bool running_ = false;
    uint nextId_ = 1;
};

}  // namespace marrowfen::testing
