#pragma once

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

namespace marrowfen::Desktop {

// What an item row asks of the desktop: show an item in the file manager and put a text on
// the clipboard. Main thread only.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    // Shows the file manager with `path` selected. Never changes anything on disk.
    virtual void reveal(const QString& path) = 0;
    // Replaces the clipboard's contents with `text` as plain text.
    virtual void copyText(const QString& text) = 0;
};

// The freedesktop way: org.freedesktop.FileManager1.ShowItems with the item's percent-encoded
// file URI. When no file manager answers the call, the item's parent folder is opened through
// the desktop's handler for folders instead. The clipboard is the application's.
class FreedesktopActions final : public DesktopActions {
public:
    static constexpr const char* service = "org.freedesktop.FileManager1";
    static constexpr const char* objectPath = "/org/freedesktop/FileManager1";

    using UrlOpener = std::function<void(const QUrl&)>;

    // `openUrl` opens a folder's URL (default: QDesktopServices::openUrl).
    explicit FreedesktopActions(QDBusConnection bus = QDBusConnection::sessionBus(), UrlOpener openUrl = {});

    void reveal(const QString& path) override;
    void copyText(const QString& text) override;

    // The URI ShowItems receives for `path`: "file:///home/a/My%20Notes.txt".
    static QString fileUri(const QString& path);
    // The folder opened when no file manager answers: the parent of `path` ("/" for "/x").
    static QUrl parentFolderUrl(const QString& path);

private:
    QDBusConnection bus_;
    UrlOpener openUrl_;
};

}  // namespace marrowfen::Desktop
