/*
 * Checks which icon symbol a file or folder gets from its name and a directory flag alone. The
 * table pairs names with expected symbols, and the test also makes sure that each expected symbol
 * has a glyph in the icon set. A separate test puts misleading items on disk under the names it
 * asks about, to show that the answer does not come from there.
 */
#include <QtTest>

#include <QDir>
#include <QTemporaryDir>

#include "app/presenters/item_icons.h"
#include "kit/ui/symbols.h"

using namespace marrowfen;
namespace Symbols = quenby::Symbols;

class ItemIconsTest : public QObject {
    Q_OBJECT

private slots:
    void symbol_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<QString>("symbol");
        // Folders
        QTest::addRow("photos library") << "Photos Library.photoslibrary" << true << "photo_library";
        // Extensions are compared without regard to case, for folders as well as for files such as
        // "CLIP.MP4".
        QTest::addRow("app bundle, upper case") << "Mail.APP" << true << "apps";
        QTest::addRow("music library") << "Music.musiclibrary" << true << "library_music";
        QTest::addRow("tv library") << "TV.tvlibrary" << true << "library_music";
        QTest::addRow("volume trash") << ".Trash" << true << "delete";
        QTest::addRow("freedesktop trash") << "Trash" << true << "delete";
        // The suffix after ".Trash-" has to be a number, here a user id; ".Trash-x" below stays a
        // plain folder.
        QTest::addRow("per-user volume trash") << ".Trash-1000" << true << "delete";
        // Unlike extensions, the Trash names are case-sensitive.
        QTest::addRow("lower-case .trash") << ".trash" << true << "folder";
        QTest::addRow("trash with letters") << ".Trash-x" << true << "folder";
        // File types are not applied to folders: the same name gives "movie" when the flag says it
        // is a file, as a later row shows.
        QTest::addRow("folder named like a movie") << "Movies.mov" << true << "folder";
        QTest::addRow("folder named like JSON") << "data.json" << true << "folder";
        QTest::addRow("plain folder") << "Documents" << true << "folder";
        // Name rules before types
        QTest::addRow(".img anywhere") << "backup.img.zip" << false << "storage";
        QTest::addRow("docker raw, any case") << "Docker.RAW" << false << "storage";
        // The docker.raw rule needs the whole name to match, so a further extension switches it
        // off, unlike the ".img" rule.
        QTest::addRow("docker raw backup") << "docker.raw.bak" << false << "insert_drive_file";
        QTest::addRow("no extension") << "README" << false << "insert_drive_file";
        // The leading dot starts a hidden name and not an extension, so nothing is looked up for
        // "zshrc".
        QTest::addRow("dot file") << ".zshrc" << false << "insert_drive_file";
        QTest::addRow("trailing dot") << "notes." << false << "insert_drive_file";
        QTest::addRow("unknown extension") << "thing.xyzzy" << false << "insert_drive_file";
        // Types
        QTest::addRow("movie") << "clip.mov" << false << "movie";
        QTest::addRow("movie, upper case") << "CLIP.MP4" << false << "movie";
        QTest::addRow("file named like a movie") << "Movies.mov" << false << "movie";
        QTest::addRow("image") << "photo.JPG" << false << "image";
        QTest::addRow("vector image") << "logo.svg" << false << "image";
        QTest::addRow("audio") << "song.mp3" << false << "graphic_eq";
        QTest::addRow("ogg audio") << "track.ogg" << false << "graphic_eq";
        QTest::addRow("apple disk image") << "Installer.dmg" << false << "storage";
        QTest::addRow("cd image") << "disk.iso" << false << "storage";
        QTest::addRow("qemu disk") << "vm.qcow2" << false << "storage";
        QTest::addRow("zip") << "archive.zip" << false << "folder_zip";
        QTest::addRow("compressed tar") << "src.tar.gz" << false << "folder_zip";
        QTest::addRow("zstd tar") << "pkg.tar.zst" << false << "folder_zip";
        QTest::addRow("debian package") << "a.deb" << false << "folder_zip";
        QTest::addRow("rpm package") << "a.rpm" << false << "folder_zip";
        QTest::addRow("appimage") << "setup.AppImage" << false << "apps";
        // Traps of the freedesktop tree: executable or zip ancestors do not count.
        QTest::addRow("json") << "data.json" << false << "insert_drive_file";
        QTest::addRow("javascript") << "app.js" << false << "insert_drive_file";
        QTest::addRow("shell script") << "install.sh" << false << "insert_drive_file";
        QTest::addRow("python") << "main.py" << false << "insert_drive_file";
        QTest::addRow("office document") << "report.docx" << false << "insert_drive_file";
        QTest::addRow("open document") << "letter.odt" << false << "insert_drive_file";
        QTest::addRow("epub") << "book.epub" << false << "insert_drive_file";
        QTest::addRow("pdf") << "paper.pdf" << false << "insert_drive_file";
    }

    void symbol() {
        QFETCH(QString, name);
        QFETCH(bool, isDirectory);
        QFETCH(QString, symbol);
        QCOMPARE(ItemIcons::symbol(name, isDirectory), symbol);
        // A symbol name without a glyph would pass the comparison above and still draw nothing, so
        // the glyph is checked too. The message names the symbol that failed.
        QVERIFY2(!Symbols::glyph(symbol).isEmpty(), qPrintable(symbol));
    }

    // Judged by name alone: what sits on disk under that name changes nothing.
    void neverLooksAtTheFileSystem() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // On disk "Movies.mov" is a directory, while the lookup below is told it is a file.
        // Likewise "data.png" holds JSON text, so reading its content would not lead to an image.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Movies.mov")));
        QFile json(dir.filePath(QStringLiteral("data.png")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write("{\"not\": \"an image\"}");
        // Closing flushes the text, so the misleading content is really on disk before the lookup.
        json.close();
        const QString previous = QDir::currentPath();
        // The names are looked up as relative ones, so they would resolve to the prepared items
        // only from inside this folder.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString movie = ItemIcons::symbol(QStringLiteral("Movies.mov"), false);
        const QString image = ItemIcons::symbol(QStringLiteral("data.png"), false);
        // The old working directory is restored before the comparisons, because a failing QCOMPARE
        // returns at once and would leave the process inside a folder that QTemporaryDir is about
        // to delete.
        QDir::setCurrent(previous);
        QCOMPARE(movie, QStringLiteral("movie"));
        QCOMPARE(image, QStringLiteral("image"));
    }
};

QTEST_GUILESS_MAIN(ItemIconsTest)
#include "item_icons_test.moc"
