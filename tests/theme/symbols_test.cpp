/*
 * Checks the table that maps symbol names to code points against the icon font installed on the
 * machine. The font must be able to draw each listed name, and the code points must equal those in
 * the font package's own list. Further tests cover the names used by the cleanup catalogue, the
 * answer for unknown names, and loading the font by family.
 */
#include <QtTest>

#include <QFile>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

#include "kit/ui/symbols.h"
#include "core/dev_tools.h"

using namespace marrowfen;
using namespace quenby;

class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    void everyNameHasAGlyphInTheInstalledFont() {
        // Loading the file directly keeps font fallback out, so a glyph missing here cannot be
        // supplied by another font.
        QRawFont font(Symbols::fontFile(), 24);
        QVERIFY2(font.isValid(), qPrintable(Symbols::fontFile()));
        for (const QString& name : Symbols::names()) {
            const char32_t cp = Symbols::codepoint(name);
            QVERIFY2(cp != 0, qPrintable(name));
            QVERIFY2(font.supportsCharacter(static_cast<uint>(cp)), qPrintable(name));
            const QList<quint32> glyphs = font.glyphIndexesForString(Symbols::glyph(name));
            QCOMPARE(glyphs.size(), 1);
            // A glyph can exist and still have no outline, which would draw as blank.
            QVERIFY2(!font.pathForGlyph(glyphs.front()).isEmpty(), qPrintable(name));
        }
    }

    // A wrong code point can still land on some glyph; the package's own list of code points
    // tells that the named icon is drawn.
    void codePointsMatchTheFontsOwnList() {
        QFile list(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, uint> byIcon;
        // A line such as "folder": e2c7, gives the name and the hex digits, read in base 16 as
        // 58055. The trailing \s* takes the newline that readLine keeps.
        static const QRegularExpression line(QStringLiteral("^\\s*\"([a-z0-9_]+)\":\\s*([0-9a-f]+),?\\s*$"));
        while (!list.atEnd()) {
            const auto match = line.match(QString::fromUtf8(list.readLine()));
            if (match.hasMatch()) byIcon.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
        }
        // Catches a list whose format no longer fits the pattern.
        QVERIFY(byIcon.size() > 1000);
        for (const QString& name : Symbols::names()) {
            QVERIFY2(byIcon.contains(name), qPrintable(name));
            QCOMPARE(Symbols::codepoint(name), char32_t(byIcon.value(name)));
        }
    }

    void everySymbolOfTheCleanupCatalogueIsInTheTable() {
        for (const CleanupTarget& target : DevTools::cleanups())
            QVERIFY2(Symbols::codepoint(QString::fromStdString(target.symbol)) != 0, target.symbol.c_str());
    }

    void unknownNamesDrawNothing() {
        QCOMPARE(Symbols::codepoint(u"no_such_symbol"), char32_t(0));
        QVERIFY(Symbols::glyph(u"no_such_symbol").isEmpty());
        QVERIFY(Symbols::glyph(u"gearshape").isEmpty());  // no other naming is translated
        QVERIFY(Symbols::glyph(u"").isEmpty());
        QVERIFY(Symbols::glyph(u"Folder").isEmpty());  // names are case-sensitive
        QCOMPARE(Symbols::glyph(u"folder"), QString(QChar(0xe2c7)));
    }

    void theFamilyResolvesOnceLoaded() {
        QVERIFY(Symbols::ensureFontLoaded());
        // QFontInfo reports the font really matched, so a silent substitute would show another
        // family here.
        QCOMPARE(QFontInfo(QFont(Symbols::fontFamily())).family(), Symbols::fontFamily());
    }
};

QTEST_MAIN(SymbolsTest)
#include "symbols_test.moc"
