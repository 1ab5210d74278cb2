/*
 * Checks the very short free space figure meant for a status icon. Bytes become a rounded number
 * in the locale's format plus a letter for the unit, with gigabytes written without one. The rows
 * sit on either side of the points where rounding changes a digit, drops the decimal or moves to
 * the next unit.
 */
#include <QtTest>

#include <limits>

#include "app/presenters/status_figure.h"

using namespace marrowfen;

class StatusFigureTest : public QObject {
    Q_OBJECT

private slots:
    void figure_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        const QString en = QStringLiteral("en_US");
        QTest::addRow("nothing free") << qint64(0) << en << "0M";
        // Negative readings are shown as zero.
        QTest::addRow("negative reading") << qint64(-5'000'000'000) << en << "0M";
        // 0.04 rounds to 0.0, which is written as "0" without the decimal.
        QTest::addRow("under a tenth of a megabyte") << qint64(40'000) << en << "0M";
        QTest::addRow("half a megabyte") << qint64(500'000) << en << "0.5M";
        QTest::addRow("megabytes whole") << qint64(850'000'000) << en << "850M";
        // 999.5 rounds to 1000, so the unit must be picked after rounding or the figure would be
        // "1000M". One byte less stays at 999M.
        QTest::addRow("just below a gigabyte rounds up a unit") << qint64(999'500'000) << en << "1";
        QTest::addRow("999 megabytes") << qint64(999'499'999) << en << "999M";
        QTest::addRow("one gigabyte") << qint64(1'000'000'000) << en << "1";
        QTest::addRow("9.8 GB") << qint64(9'800'000'000) << en << "9.8";
        QTest::addRow("9.84 GB rounds down") << qint64(9'840'000'000) << en << "9.8";
        // The double nearest to 9.85 lies slightly below it, so printing it straight to one
        // decimal would give 9.8. The expected 9.9 needs the half settled before that precision is
        // lost.
        QTest::addRow("9.85 GB rounds up") << qint64(9'850'000'000) << en << "9.9";
        // 9.95 rounds to 10.0, and a figure of ten or more has no decimal.
        QTest::addRow("9.95 GB becomes whole") << qint64(9'950'000'000) << en << "10";
        QTest::addRow("45.2 GB") << qint64(45'200'000'000) << en << "45";
        QTest::addRow("45.5 GB") << qint64(45'500'000'000) << en << "46";
        QTest::addRow("999.4 GB") << qint64(999'400'000'000) << en << "999";
        QTest::addRow("999.5 GB is a terabyte") << qint64(999'500'000'000) << en << "1T";
        QTest::addRow("1.2 TB") << qint64(1'234'000'000'000) << en << "1.2T";
        QTest::addRow("12 TB") << qint64(12'400'000'000'000) << en << "12T";
        QTest::addRow("3.4 PB") << qint64(3'400'000'000'000'000) << en << "3.4P";
        // The 64-bit maximum is about 9.22 exabytes, so E is the largest unit needed.
        QTest::addRow("largest reading") << std::numeric_limits<qint64>::max() << en << "9.2E";
        QTest::addRow("German separator") << qint64(9'800'000'000) << QStringLiteral("de_DE") << "9,8";
        QTest::addRow("German whole") << qint64(45'200'000'000) << QStringLiteral("de_DE") << "45";
    }

    void figure() {
        QFETCH(qint64, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QString text = statusFigureText(bytes, QLocale(locale));
        QCOMPARE(text, expected);
        // Four characters is the limit in any row. "850M" and "1.2T" already use it fully, so a
        // longer unit or another decimal would break it.
        QVERIFY(text.size() <= 4);
    }
};

QTEST_GUILESS_MAIN(StatusFigureTest)
#include "status_figure_test.moc"
