/*
 * Lets one running copy of a program own an identifier, while a later copy asks that one to show
 * itself and learns from claim() whether the request went through. With a session bus, ownership
 * is a bus name and the request is a method call. Without one, ownership is an exclusive file lock
 * and the request is a line sent over a local socket. Both ways try for ownership first and send
 * the request only when that fails; the first copy turns what arrives into reopenRequested().
 */
#include "platform/desktop/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QVariantMap>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace marrowfen::Desktop {

namespace {

constexpr int kHandOverTimeoutMs = 5000;
const QByteArray kReopenLine = QByteArrayLiteral("reopen\n");

// org.freedesktop.Application as the first copy serves it. Every way in means "show yourself".
class ApplicationAdaptor final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance* owner) : QObject(owner), owner_(owner) {}

public slots:
    void Activate(const QVariantMap& /*platformData*/) { emit owner_->reopenRequested(); }
    void Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) { emit owner_->reopenRequested(); }
    void ActivateAction(const QString& /*name*/, const QVariantList& /*parameter*/,
                        const QVariantMap& /*platformData*/) {
        emit owner_->reopenRequested();
    }

private:
    // Also the QObject parent, so the adaptor cannot outlive it.
    SingleInstance* owner_;
};

}  // namespace

DBusSingleInstance::DBusSingleInstance(QString identifier, QDBusConnection bus, QObject* parent)
    : SingleInstance(parent), identifier_(std::move(identifier)), bus_(std::move(bus)) {}

DBusSingleInstance::~DBusSingleInstance() {
    // Only the copy that won the name has anything to give back; a losing claim has already
    // removed its object.
    if (!registered_) return;
    bus_.unregisterService(identifier_);
    bus_.unregisterObject(objectPath(identifier_));
}

// Turns dots into slashes and hyphens, which object paths do not allow, into underscores:
// "org.example.my-app" gives "/org/example/my_app".
QString DBusSingleInstance::objectPath(const QString& identifier) {
    QString path = QStringLiteral("/") + identifier;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SingleInstance::Claim DBusSingleInstance::claim() {
    if (!bus_.isConnected()) return Claim::failed;
    const QString path = objectPath(identifier_);
    // The object goes up before the name, so whoever finds the name finds the object too.
    auto* adaptor = new ApplicationAdaptor(this);
    bus_.registerObject(path, adaptor, QDBusConnection::ExportAllSlots);
    // Without queueing, a taken name is reported at once instead of leaving this copy waiting to
    // inherit it; without replacement, a later copy cannot take the name over.
    const auto reply = bus_.interface()->registerService(identifier_, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        registered_ = true;
        return Claim::first;
    }
    bus_.unregisterObject(path);
    delete adaptor;

    auto activate = QDBusMessage::createMethodCall(identifier_, path, interface, QStringLiteral("Activate"));
    activate << QVariantMap();
    // Blocks the caller for up to five seconds. An error reply or a timeout counts as failed, not
    // as handed over.
    const QDBusMessage answer = bus_.call(activate, QDBus::Block, kHandOverTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage ? Claim::handedOver : Claim::failed;
}

LockFileSingleInstance::LockFileSingleInstance(QString identifier, QString folder, QObject* parent)
    : SingleInstance(parent), identifier_(std::move(identifier)), folder_(std::move(folder)) {}

LockFileSingleInstance::~LockFileSingleInstance() {
    // The server closes first because that removes its socket file, which must happen while the
    // lock still keeps another copy from creating its own. Closing the descriptor then releases
    // the lock.
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

SingleInstance::Claim LockFileSingleInstance::claim() {
    QDir().mkpath(folder_);
    const QString base = QDir(folder_).filePath(identifier_);
    const QString socketPath = base + QStringLiteral(".socket");
    const QByteArray lockPath = QFile::encodeName(base + QStringLiteral(".lock"));
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock after this copy ends.
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        server_ = new QLocalServer(this);
        // Must precede listen() to take effect; it limits the socket to the same user.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // Only the lock holder gets here, so a socket file left behind is stale.
        QLocalServer::removeServer(socketPath);
        server_->listen(socketPath);
        connect(server_, &QLocalServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so take them until none is
            // left.
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                    // The line may arrive in pieces: wait for its newline, but drop a peer that
                    // has sent more than 64 bytes without one.
                    if (!peer->canReadLine()) {
                        if (peer->bytesAvailable() > 64) peer->abort();
                        return;
                    }
                    if (peer->readLine(64) == kReopenLine) emit reopenRequested();
                    peer->disconnectFromServer();
                });
            }
        });
        return Claim::first;
    }
    // Reached when the file could not be opened as well as when another copy holds the lock; both
    // go on to try the socket.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kHandOverTimeoutMs)) return Claim::failed;
    socket.write(kReopenLine);
    // The first copy sends no answer, so handing over means only that the line was written.
    if (!socket.waitForBytesWritten(kHandOverTimeoutMs)) return Claim::failed;
    socket.disconnectFromServer();
    return Claim::handedOver;
}

std::unique_ptr<SingleInstance> makeSingleInstance(const QString& identifier, QObject* parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) return std::make_unique<DBusSingleInstance>(identifier, bus, parent);
    return std::make_unique<LockFileSingleInstance>(
        identifier, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), parent);
}

}  // namespace marrowfen::Desktop

#include "single_instance.moc"
