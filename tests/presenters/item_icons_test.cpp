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
        QTest::addRow("photos library") << "Photos Library.photoslibrary" << true << "photo.on.rectangle.angled";
        QTest::addRow("app bundle, upper case") << "Mail.APP" << true << "app.dashed";
        QTest::addRow("music library") << "Music.musiclibrary" << true << "music.note.house";
        QTest::addRow("tv library") << "TV.tvlibrary" << true << "music.note.house";
        QTest::addRow("volume trash") << ".Trash" << true << "trash";
        QTest::addRow("freedesktop trash") << "Trash" << true << "trash";
        QTest::addRow("per-user volume trash") << ".Trash-1000" << true << "trash";
        QTest::addRow("lower-case .trash") << ".trash" << true << "folder";
        QTest::addRow("trash with letters") << ".Trash-x" << true << "folder";
        QTest::addRow("folder named like a movie") << "Movies.mov" << true << "folder";
        QTest::addRow("folder named like JSON") << "data.json" << true << "folder";
        QTest::addRow("plain folder") << "Documents" << true << "folder";
        // Name rules before types
        QTest::addRow(".img anywhere") << "backup.img.zip" << false << "externaldrive";
        QTest::addRow("docker raw, any case") << "Docker.RAW" << false << "externaldrive";
        QTest::addRow("docker raw backup") << "docker.raw.bak" << false << "doc";
        QTest::addRow("no extension") << "README" << false << "doc";
        QTest::addRow("dot file") << ".zshrc" << false << "doc";
        QTest::addRow("trailing dot") << "notes." << false << "doc";
        QTest::addRow("unknown extension") << "thing.xyzzy" << false << "doc";
        // Types
        QTest::addRow("movie") << "clip.mov" << false << "film";
        QTest::addRow("movie, upper case") << "CLIP.MP4" << false << "film";
        QTest::addRow("file named like a movie") << "Movies.mov" << false << "film";
        QTest::addRow("image") << "photo.JPG" << false << "photo";
        QTest::addRow("vector image") << "logo.svg" << false << "photo";
        QTest::addRow("audio") << "song.mp3" << false << "waveform";
        QTest::addRow("ogg audio") << "track.ogg" << false << "waveform";
        QTest::addRow("apple disk image") << "Installer.dmg" << false << "externaldrive";
        QTest::addRow("cd image") << "disk.iso" << false << "externaldrive";
        QTest::addRow("qemu disk") << "vm.qcow2" << false << "externaldrive";
        QTest::addRow("zip") << "archive.zip" << false << "doc.zipper";
        QTest::addRow("compressed tar") << "src.tar.gz" << false << "doc.zipper";
        QTest::addRow("zstd tar") << "pkg.tar.zst" << false << "doc.zipper";
        QTest::addRow("debian package") << "a.deb" << false << "doc.zipper";
        QTest::addRow("rpm package") << "a.rpm" << false << "doc.zipper";
        QTest::addRow("appimage") << "setup.AppImage" << false << "app.dashed";
        // Traps of the freedesktop tree: executable or zip ancestors do not count.
        QTest::addRow("json") << "data.json" << false << "doc";
        QTest::addRow("javascript") << "app.js" << false << "doc";
        QTest::addRow("shell script") << "install.sh" << false << "doc";
        QTest::addRow("python") << "main.py" << false << "doc";
        QTest::addRow("office document") << "report.docx" << false << "doc";
        QTest::addRow("open document") << "letter.odt" << false << "doc";
        QTest::addRow("epub") << "book.epub" << false << "doc";
        QTest::addRow("pdf") << "paper.pdf" << false << "doc";
    }

    void symbol() {
        QFETCH(QString, name);
        QFETCH(bool, isDirectory);
        QFETCH(QString, symbol);
        QCOMPARE(ItemIcons::symbol(name, isDirectory), symbol);
        QVERIFY2(!Symbols::glyph(symbol).isEmpty(), qPrintable(symbol));
    }

    // Judged by name alone: what sits on disk under that name changes nothing.
    void neverLooksAtTheFileSystem() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Movies.mov")));
        QFile json(dir.filePath(QStringLiteral("data.png")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write("{\"not\": \"an image\"}");
        json.close();
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString movie = ItemIcons::symbol(QStringLiteral("Movies.mov"), false);
        const QString image = ItemIcons::symbol(QStringLiteral("data.png"), false);
        QDir::setCurrent(previous);
        QCOMPARE(movie, QStringLiteral("film"));
        QCOMPARE(image, QStringLiteral("photo"));
    }
};

QTEST_GUILESS_MAIN(ItemIconsTest)
#include "item_icons_test.moc"
