#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace marrowfen::Desktop {

// One running copy per user session. The first copy claims the session; a later one hands
// over to it (the first then hears reopenRequested) and exits. Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,       // this copy runs; reopenRequested tells of later launches
        handedOver,  // another copy runs and was asked to show itself
        failed,      // another copy runs but did not answer
    };

    using QObject::QObject;
    ~SingleInstance() override = default;

    // Call once, before the user interface is built.
    virtual Claim claim() = 0;

signals:
    // A later launch asked this copy to show itself.
    void reopenRequested();
};

// The session-bus name of the bundle identifier, with org.freedesktop.Application on the
// object path the identifier gives ("app.marrowfen.Marrowfen" -> "/app/marrowfen/Marrowfen").
// A second launch calls Activate on the name's owner.
class DBusSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    static constexpr const char* interface = "org.freedesktop.Application";

    explicit DBusSingleInstance(QString identifier, QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~DBusSingleInstance() override;

    Claim claim() override;

    static QString objectPath(const QString& identifier);

private:
    QString identifier_;
    QDBusConnection bus_;
    bool registered_ = false;
};

// Without a session bus: an exclusive lock on "<folder>/<identifier>.lock" (released by the
// kernel when the process ends, so a crash leaves nothing stale) and a local socket beside it,
// owner-only, through which a later launch asks for the reopen.
class LockFileSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    LockFileSingleInstance(QString identifier, QString folder, QObject* parent = nullptr);
    ~LockFileSingleInstance() override;

    Claim claim() override;

private:
    QString identifier_;
    QString folder_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};

// The bus-based claim when a session bus is there, else the lock in XDG_RUNTIME_DIR.
std::unique_ptr<SingleInstance> makeSingleInstance(const QString& identifier, QObject* parent = nullptr);

}  // namespace marrowfen::Desktop
