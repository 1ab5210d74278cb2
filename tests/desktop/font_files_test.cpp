#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fontconfig/fontconfig.h>

#include "platform/desktop/font_files.h"

using marrowfen::Desktop::leaveOutFontFiles;

namespace {

// The files fontconfig's current configuration lists, by name.
QStringList listedFiles() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    QStringList out;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            out << QFileInfo(QString::fromUtf8(reinterpret_cast<const char*>(file))).fileName();
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    out.sort();
    return out;
}

}  // namespace

// One face in three files, as a font package ships it (TrueType, WOFF, WOFF2): the process
// leaves out the files it names and keeps the rest.
class FontFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        const QString face = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QVERIFY2(QFile::exists(face), "fonts-dejavu-core (scripts/setup.sh)");
        // fontconfig reads the face from the file's content, whatever its name says.
        QDir(dir_.path()).mkpath(QStringLiteral("fonts/a&b"));
        for (const QString& name : {QStringLiteral("fonts/Face.ttf"), QStringLiteral("fonts/Face.woff"),
                                    QStringLiteral("fonts/a&b/Face.woff2")})
            QVERIFY(QFile::copy(face, dir_.filePath(name)));
        QFile config(dir_.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                         .arg(dir_.filePath(QStringLiteral("fonts")), dir_.filePath(QStringLiteral("cache")))
                         .toUtf8());
        config.close();
        qputenv("FONTCONFIG_FILE", config.fileName().toLocal8Bit());
        QVERIFY(FcConfigSetCurrent(FcInitLoadConfigAndFonts()));
        QCOMPARE(listedFiles(), QStringList({"Face.ttf", "Face.woff", "Face.woff2"}));
    }

    void leavesOutOnlyTheNamedFiles() {
        // A path with a character XML gives meaning to matches as written.
        QVERIFY(leaveOutFontFiles({"*/Face.woff", "*/a&b/Face.woff2"}));
        QCOMPARE(listedFiles(), QStringList({"Face.ttf"}));
    }

    void nothingToLeaveOutKeepsTheList() {
        QVERIFY(leaveOutFontFiles({}));
        QVERIFY(leaveOutFontFiles({"*/NoSuchFace.woff2"}));
        QCOMPARE(listedFiles(), QStringList({"Face.ttf", "Face.woff", "Face.woff2"}));
    }
};

QTEST_GUILESS_MAIN(FontFilesTest)
#include "font_files_test.moc"
