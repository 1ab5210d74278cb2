/*
 * Maps an entry's name and a directory flag to the name of an icon symbol, without touching the
 * disk. Folders are settled first, from the extension and a few Trash names, and never reach the
 * MIME lookup. Files go through a chain of tests where the first match wins: two name checks, then
 * an early return when there is no extension, then the type the MIME database gives for the name.
 * The constant sets behind the last tests are built once, on first use, and shared by later calls.
 */
#include "app/presenters/item_icons.h"

#include <QMimeDatabase>
#include <QSet>

namespace marrowfen::ItemIcons {

namespace {

// The text after the last dot; none when there is no dot, the dot leads the name or ends it.
QString extension(const QString& name) {
    // "archive.tar.gz" gives "gz"; ".zshrc" (dot at 0), "notes." (dot at the end) and "README"
    // (-1) give an empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1);
}

bool isTrashFolder(const QString& name) {
    if (name == QLatin1String(".Trash") || name == QLatin1String("Trash")) return true;
    // The prefix ".Trash-" is 7 characters long, so a name of exactly 7 has no id after it and is
    // refused. In ".Trash-1000" the loop checks positions 7 to 10; ".Trash-1000-old" fails at the
    // second hyphen.
    if (!name.startsWith(QLatin1String(".Trash-")) || name.size() == 7) return false;
    for (qsizetype i = 7; i < name.size(); ++i)
        if (!name.at(i).isDigit()) return false;
    return true;
}

// Aliases are tried too, so a set entry matches whether the MIME database lists it as a type's
// main name or as another name for it. Parent types are left out on purpose: QMimeType::inherits
// would follow them.
bool hasName(const QMimeType& type, const QSet<QString>& names) {
    if (names.contains(type.name())) return true;
    for (const QString& alias : type.aliases())
        if (names.contains(alias)) return true;
    return false;
}

bool isMedia(const QMimeType& type, QLatin1String prefix) { return type.name().startsWith(prefix); }

const QSet<QString>& diskImages() {
    static const QSet<QString> set{
        QStringLiteral("application/x-raw-disk-image"), QStringLiteral("application/x-cd-image"),
        QStringLiteral("application/x-apple-diskimage"), QStringLiteral("application/x-qemu-disk"),
        QStringLiteral("application/x-vmdk-disk"), QStringLiteral("application/x-vdi-disk"),
        QStringLiteral("application/x-vhd-disk"), QStringLiteral("application/x-vhdx-disk"),
        QStringLiteral("application/x-raw-disk-image-xz-compressed"),
    };
    return set;
}

const QSet<QString>& archives() {
    static const QSet<QString> set{
        QStringLiteral("application/zip"), QStringLiteral("application/x-tar"), QStringLiteral("application/gzip"),
        QStringLiteral("application/x-bzip"), QStringLiteral("application/x-bzip2"), QStringLiteral("application/x-xz"),
        QStringLiteral("application/zstd"), QStringLiteral("application/x-lzma"), QStringLiteral("application/x-lzip"),
        QStringLiteral("application/x-lz4"), QStringLiteral("application/x-compress"),
        QStringLiteral("application/x-7z-compressed"), QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-archive"), QStringLiteral("application/x-cpio"),
        QStringLiteral("application/x-compressed-tar"), QStringLiteral("application/x-bzip-compressed-tar"),
        QStringLiteral("application/x-bzip2-compressed-tar"), QStringLiteral("application/x-xz-compressed-tar"),
        QStringLiteral("application/x-zstd-compressed-tar"), QStringLiteral("application/x-lzma-compressed-tar"),
        QStringLiteral("application/x-lzip-compressed-tar"), QStringLiteral("application/x-lz4-compressed-tar"),
        QStringLiteral("application/x-tarz"), QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.snap"), QStringLiteral("application/vnd.flatpak"),
        QStringLiteral("application/vnd.android.package-archive"),
    };
    return set;
}

const QSet<QString>& applications() {
    static const QSet<QString> set{QStringLiteral("application/vnd.appimage")};
    return set;
}

}  // namespace

QString symbol(const QString& name, bool isDirectory) {
    const QString ext = extension(name).toLower();
    if (isDirectory) {
        if (ext == QLatin1String("app")) return QStringLiteral("apps");
        if (ext == QLatin1String("photoslibrary")) return QStringLiteral("photo_library");
        if (ext == QLatin1String("musiclibrary") || ext == QLatin1String("tvlibrary"))
            return QStringLiteral("library_music");
        if (isTrashFolder(name)) return QStringLiteral("delete");
        return QStringLiteral("folder");
    }

    // These checks come before the extension test because they look at the whole name:
    // "disk.img.bak" is "storage" although its extension is "bak", and so is a file named just
    // ".img".
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String(".img")) || lower == QLatin1String("docker.raw"))
        return QStringLiteral("storage");
    // Returns before the database is asked, so a name such as "Makefile" gets the plain file
    // symbol even if a glob matches it whole.
    if (ext.isEmpty()) return QStringLiteral("insert_drive_file");

    // Globs only: MatchExtension never opens or stats the file. A name holding a slash would
    // read as a path; only its last part is a name.
    const QString leaf = lower.mid(lower.lastIndexOf(QLatin1Char('/')) + 1);
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(leaf, QMimeDatabase::MatchExtension);
    // The default type is application/octet-stream, which the database returns when no glob
    // matches.
    if (!type.isValid() || type.isDefault()) return QStringLiteral("insert_drive_file");
    if (isMedia(type, QLatin1String("video/"))) return QStringLiteral("movie");
    if (isMedia(type, QLatin1String("image/"))) return QStringLiteral("image");
    if (isMedia(type, QLatin1String("audio/"))) return QStringLiteral("graphic_eq");
    if (hasName(type, diskImages())) return QStringLiteral("storage");
    if (hasName(type, archives())) return QStringLiteral("folder_zip");
    if (hasName(type, applications())) return QStringLiteral("apps");
    return QStringLiteral("insert_drive_file");
}

}  // namespace marrowfen::ItemIcons
