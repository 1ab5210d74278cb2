#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

namespace marrowfen::Desktop {

// What the model needs of the desktop's notification service: post a notification, learn
// whether notifications can be shown at all, and hear about clicks. Main thread only.
class Notifier : public QObject {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString body;            // plain text; never interpreted as markup
        bool sound = false;      // the desktop's default notification sound
        bool critical = false;   // urgency critical: the server keeps it up until it is dismissed
    };

    using QObject::QObject;
    ~Notifier() override = default;

    // Shows the notification at once. Failures are ignored.
    virtual void post(const Content& content) = 0;

    // Asks for permission to notify, then calls `done` (later, never from inside this call).
    // `done` is dropped when `context` is gone by then.
    virtual void requestPermission(QObject* context, std::function<void()> done) = 0;

    // Finds out whether notifications can be shown and calls `done(allowed)` later, never
    // from inside this call. `done` is dropped when `context` is gone by then.
    virtual void queryAllowed(QObject* context, std::function<void(bool allowed)> done) = 0;

signals:
    // The user clicked one of the notifications this object posted.
    void clicked();
};

// org.freedesktop.Notifications over D-Bus. Notifications count as allowed when a server
// answers GetServerInformation; no server (or no bus) means denied. Clicks are the "default"
// action of our own notifications, taken only from the owner of the service name. `appIcon`
// is the installed icon's name (also the desktop file's id); empty sends none. Notifications
// posted under a tag replace each other (replaces_id) and can be withdrawn (CloseNotification);
// those still up when the notifier goes are withdrawn then, so none outlives the program.
class DBusNotifier final : public Notifier {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    explicit DBusNotifier(QString appName, QString appIcon = {},
                          QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    ~DBusNotifier() override;

    void post(const Content& content) override;
    // Like post, in the place of the notification posted last under `tag` while it is up.
    void post(const Content& content, const QString& tag);
    // Takes the notification posted last under `tag` off the screen, also one whose id is
    // still on its way back from the server; nothing when none is up.
    void withdraw(const QString& tag);
    void requestPermission(QObject* context, std::function<void()> done) override;
    void queryAllowed(QObject* context, std::function<void(bool allowed)> done) override;

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // What the notifier knows of the one notification a tag stands for.
    struct Tagged {
        uint id = 0;                  // on screen as far as we know; 0: none
        bool pending = false;         // a Notify is on its way: its id is not known yet
        bool withdrawn = false;       // withdrawn while pending: close it once the id comes
        std::optional<Content> next;  // posted while pending: sent in its place once the id comes
    };

    void fetchCapabilities(std::function<void()> then);
    void send(const Content& content, const QString& tag);
    void sent(const QString& tag, std::optional<uint> id);
    void closeNow(uint id);

    QString appName_;
    QString appIcon_;
    QDBusConnection bus_;
    QSet<uint> posted_;                 // ids of our notifications still on screen
    QHash<QString, Tagged> tagged_;
    QList<QDBusPendingCallWatcher*> closing_;  // CloseNotification calls not yet answered
    std::optional<bool> bodyMarkup_;    // whether the server reads markup in bodies
};

}  // namespace marrowfen::Desktop
