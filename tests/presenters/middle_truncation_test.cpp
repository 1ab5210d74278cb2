/*
 * Checks the function that breaks a long path into at most a given number of lines and cuts out
 * its middle when it does not fit. The result is one string with line feeds between the lines, so
 * the tests split it and measure each line with the same font that was passed in. Most checks are
 * properties, such as head, tail and width, and not exact strings, because the exact cut depends
 * on the font's metrics.
 */
#include <QtTest>

#include <QFontMetricsF>

#include "app/presenters/middle_truncation.h"

using namespace marrowfen;

namespace {

QFont testFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text width independent of the screen's resolution, which a point
    // size would not.
    font.setPixelSize(12);
    return font;
}

const QString kEllipsis(QChar(0x2026));

}  // namespace

class MiddleTruncationTest : public QObject {
    Q_OBJECT

private slots:
    void truncation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");      // lines expected in the result
        QTest::addColumn<bool>("truncated"); // an ellipsis expected
        const QString longPath = QStringLiteral(
            "~/Projects/marrowfen-experiments/build-output/Intermediates.noindex/ProjectFolder.build/"
            "Debug-configuration/TargetName.build/Objects-normal/arm64/some_really_long_file_name.o");
        QTest::addRow("short, unchanged") << "~/Documents" << 200.0 << 2 << 1 << false;
        QTest::addRow("long path, two lines") << longPath << 200.0 << 2 << 2 << true;
        QTest::addRow("long path, three lines") << longPath << 200.0 << 3 << 3 << true;
        QTest::addRow("long path, one line") << longPath << 200.0 << 1 << 1 << true;
        // Two lines without an ellipsis: the text is only broken, and joining the lines must give
        // it back unchanged.
        QTest::addRow("fits in two lines") << "~/src/some-project/with/a/path/that/is/longer" << 150.0 << 2 << 2 << false;
        // There is no slash to break at, so the break has to fall inside the word.
        QTest::addRow("one long word") << QString(80, QLatin1Char('x')) << 120.0 << 2 << 2 << true;
        // Each fish takes two UTF-16 units and the last e carries a separate combining accent. A
        // cut in the middle of a pair would fail the isValidUtf16() check.
        QTest::addRow("emoji and accents") << QStringLiteral("~/Photos/") + QString::fromUtf8("café 🐟🐠🐡 e\u0301").repeated(8)
                                           << 160.0 << 2 << 2 << true;
    }

    void truncation() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, truncated);
        const QFont font = testFont();
        const QFontMetricsF metrics(font);
        const QString result = middleTruncated(text, font, width, maxLines);
        const QStringList got = result.split(QLatin1Char('\n'));

        QCOMPARE(got.size(), lines);
        QCOMPARE(result.contains(kEllipsis), truncated);
        QVERIFY(result.isValidUtf16());
        for (const QString& line : got) QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        if (!truncated) {
            QCOMPARE(got.join(QString()), text);
            return;
        }
        // The head starts the text and the tail ends it; only the middle is gone.
        const QString joined = got.join(QString());
        // The sample texts contain no ellipsis of their own, so the first one found marks the cut.
        // It is a single QChar, hence the tail starts at cut + 1.
        const qsizetype cut = joined.indexOf(kEllipsis);
        const QString head = joined.left(cut);
        const QString tail = joined.mid(cut + 1);
        QVERIFY(text.startsWith(head));
        QVERIFY(text.endsWith(tail));
        QVERIFY(!tail.isEmpty());
        if (maxLines > 1) QVERIFY2(head.size() >= got.front().size(), "the first line is all head");
        // An ellipsis is justified only if characters were really dropped.
        QVERIFY(head.size() + tail.size() < text.size());
    }

    void breaksAfterASlashWhenItKeepsMostOfTheLine() {
        const QFont font = testFont();
        const QString text = QStringLiteral("~/aaaaaaaaaaaaaaaaaaaaaaaa/bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
        // The width is measured so that three b's would still fit behind the slash. The break is
        // expected before them all the same, since ending at the slash gives up little of the
        // line.
        const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("~/aaaaaaaaaaaaaaaaaaaaaaaa/bbb"));
        const QStringList got = middleTruncated(text, font, width, 2).split(QLatin1Char('\n'));
        QCOMPARE(got.front(), QStringLiteral("~/aaaaaaaaaaaaaaaaaaaaaaaa/"));
    }

    void dataCannotAddLines() {
        // Line feeds in the result are reserved for the breaks the function makes itself. Those in
        // the data turn into visible symbols, so a file name can't push the text beyond maxLines.
        const QString result = middleTruncated(QStringLiteral("~/a\nb\rc"), testFont(), 400, 2);
        QCOMPARE(result, QStringLiteral("~/a\u2424b\u240Dc"));
    }

    void notLaidOutYet() {
        const QString text = QStringLiteral("~/some/long/path/that/would/be/cut");
        // A width of zero or less, or no lines at all, leaves nothing to fit into, so the text
        // comes back whole instead of being cut to nothing.
        QCOMPARE(middleTruncated(text, testFont(), 0, 2), text);
        QCOMPARE(middleTruncated(text, testFont(), -5, 2), text);
        QCOMPARE(middleTruncated(text, testFont(), 100, 0), text);
        QCOMPARE(middleTruncated(QString(), testFont(), 100, 2), QString());
    }
};

// Font metrics need a GUI application object, so the GUI-less main of the neighbouring tests won't
// do here.
QTEST_MAIN(MiddleTruncationTest)
#include "middle_truncation_test.moc"
