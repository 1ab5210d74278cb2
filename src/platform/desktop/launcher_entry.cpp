/*
 * Turns a badge into one D-Bus signal and remembers the last badge the bus accepted, so that
 * repeating it sends nothing.
 */
#include "platform/desktop/launcher_entry.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QVariantMap>

#include <utility>

namespace marrowfen::Desktop {

DBusLauncherEntry::DBusLauncherEntry(const QString& desktopFileId, QDBusConnection bus)
    : appUri_(QStringLiteral("application://") + desktopFileId + QStringLiteral(".desktop")),
      path_(objectPath(desktopFileId)),
      bus_(std::move(bus)) {}

QString DBusLauncherEntry::objectPath(const QString& desktopFileId) {
    // Object paths allow only [A-Za-z0-9_]; a hash keeps any identifier valid.
    const QByteArray hash = QCryptographicHash::hash(desktopFileId.toUtf8(), QCryptographicHash::Md5).toHex();
    return QStringLiteral("/com/canonical/unity/launcherentry/") + QString::fromLatin1(hash);
}

void DBusLauncherEntry::setBadge(const LauncherBadge& badge) {
    // `sent_` starts empty, so even an all-default badge goes out the first time.
    if (sent_ == badge || !bus_.isConnected()) return;
    QVariantMap properties;
    // The explicit qint64 fixes the count's type on the bus as a signed 64-bit integer.
    properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(badge.count));
    properties.insert(QStringLiteral("count-visible"), badge.countVisible);
    properties.insert(QStringLiteral("urgent"), badge.urgent);
    auto signal = QDBusMessage::createSignal(path_, interface, QStringLiteral("Update"));
    signal << appUri_ << properties;
    // Recorded only once the bus has taken the signal; after a failed send, the same badge is
    // tried again at the next call.
    if (bus_.send(signal)) sent_ = badge;
}

}  // namespace marrowfen::Desktop
