/*
 * Asks the file manager over D-Bus to show an item, and opens the item's parent folder instead
 * when the bus is not connected or the call fails. The fallback folder is worked out before the
 * call goes out. Copied text goes straight to the application's clipboard.
 */
#include "platform/desktop/desktop_actions.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace marrowfen::Desktop {

namespace {
// A file manager that does not answer within this long is taken as absent.
constexpr int callTimeoutMs = 3000;
}  // namespace

FreedesktopActions::FreedesktopActions(QDBusConnection bus, UrlOpener openUrl)
    : bus_(std::move(bus)), openUrl_(std::move(openUrl)) {
    if (!openUrl_) openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QString FreedesktopActions::fileUri(const QString& path) {
    // A fully encoded URL is pure ASCII, so Latin-1 loses nothing: "é" leaves as "%C3%A9".
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QUrl FreedesktopActions::parentFolderUrl(const QString& path) {
    QString parent = QFileInfo(path).path();
    // A bare name such as "notes.txt" has "." as its path; the root is opened for it.
    if (parent.isEmpty() || parent == QStringLiteral(".")) parent = QStringLiteral("/");
    return QUrl::fromLocalFile(parent);
}

void FreedesktopActions::reveal(const QString& path) {
    if (path.isEmpty()) return;
    const QUrl fallback = parentFolderUrl(path);
    if (!bus_.isConnected()) {
        openUrl_(fallback);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(objectPath),
                                                       QString::fromLatin1(service), QStringLiteral("ShowItems"));
    call << QStringList{fileUri(path)} << QString();
    // The watcher has no parent and deletes itself once finished. Its handler holds copies of the
    // opener and the fallback, so the answer may arrive after this object is gone.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs));
    UrlOpener open = openUrl_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, open, fallback] {
        if (watcher->isError()) open(fallback);
        watcher->deleteLater();
    });
}

void FreedesktopActions::copyText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace marrowfen::Desktop
