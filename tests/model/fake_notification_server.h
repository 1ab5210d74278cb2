/*
 * Plays the desktop's notification service, so that tests can see what was sent and act as the
 * user. After start() has claimed the service name, incoming calls arrive in handleMessage(),
 * which stores each Notify in received and answers with a fresh id. A test passes that id to
 * invokeAction() or close() to send the matching signal back over the same connection. stop()
 * gives the name up again and also runs on destruction.
 */
#pragma once

// A recording org.freedesktop.Notifications server for tests, on its own connection to the
// (private) session bus, so calls from the code under test really cross the bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace marrowfen::testing {

class FakeNotificationServer final : public QDBusVirtualObject {
public:
    // What a Notify call carried, under the id it was answered with. The id to replace and the
    // expiry time are not kept.
    struct Notification {
        uint id = 0;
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

    // Qt keeps connections by name, and asking for a known name returns the existing one. Two
    // servers alive at once therefore need different names.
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
        // The object is registered before the name, so a client that sees the service appear can
        // call it at once.
        if (!bus_.registerVirtualObject(objectPath, this)) return false;
        if (!bus_.registerService(service)) {
            // Undoes the first step, so a failed start leaves nothing registered and can be tried
            // again.
            bus_.unregisterObject(objectPath);
            return false;
        }
        running_ = true;
        return true;
    }

    void stop() {
        // Makes a second stop harmless, as when a test stops the server and the destructor
        // follows.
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

    // Reports the notification as closed, with reason 2, which stands for dismissal by the user.
    // The id is not checked against received, and the entry there stays.
    void close(uint id) {
        auto signal = QDBusMessage::createSignal(objectPath, interface, "NotificationClosed");
        signal << id << uint(2);
        bus_.send(signal);
    }

    // Sent as it stands at the time of each request, so a test can change it before the client
    // asks.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    QList<Notification> received;

    QString introspect(const QString&) const override { return {}; }

    // Returning true means the call was answered here; false leaves it to Qt as not handled, as
    // for other interfaces, unknown members or a Notify without its eight arguments.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(interface)) return false;
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (member == QLatin1String("Notify") && args.size() == 8) {
            Notification n;
            // Ids run 1, 2, 3 and so on. The id to replace, args[1], is ignored, so a replacement
            // also gets a new id and its own entry.
            n.id = nextId_++;
            n.appName = args[0].toString();
            n.appIcon = args[2].toString();
            n.summary = args[3].toString();
            n.body = args[4].toString();
            n.actions = args[5].toStringList();
            // A map arrives still packed as a QDBusArgument, so it needs the D-Bus cast rather
            // than a plain QVariant conversion.
            n.hints = qdbus_cast<QVariantMap>(args[6]);
            // Stored before the reply is sent, so a client that has its id can rely on the entry
            // being there.
            received.append(n);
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
        // Only acknowledges the request: no NotificationClosed signal follows unless the test
        // calls close().
        if (member == QLatin1String("CloseNotification")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

private:
    // Declared before bus_, because members are initialised in this order and bus_ connects under
    // this name.
    QString name_;
    QDBusConnection bus_;
    bool running_ = false;
    uint nextId_ = 1;
};

}  // namespace marrowfen::testing
