/*
 * Checks the summary of a disk's free space: the large number with its unit, the capacity, the
 * used share of the bar, the tick marking the warning level, and the warning text with its colour
 * token. spaceSummary() receives the level ready-made, so the rows can combine any level with any
 * sizes. Further tests cover its two helpers, one turning a threshold in GB into bytes and one
 * splitting a formatted size into number and unit. Most rows probe extremes: zero capacity, more
 * free than total, and thresholds beyond 64 bits.
 */
#include <QtTest>

#include <limits>

#include "app/presenters/space_summary.h"

using namespace marrowfen;

// Makes the enum usable as a test data column.
Q_DECLARE_METATYPE(marrowfen::SpaceLevel)

namespace {
constexpr int64_t GB = 1'000'000'000;
const QLocale english(QLocale::English, QLocale::UnitedStates);
}  // namespace

class SpaceSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void summary_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<SpaceLevel>("level");
        QTest::addColumn<qint64>("thresholdGB");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unitLine");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<double>("usedFraction");
        QTest::addColumn<double>("tickX");  // on a 200-pixel bar
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("token");
        const QString low = "You're below your 20 GB warning level. Here's where the space went.";
        const QString critical = "Your disk is almost full. Free up space soon.";
        // Used is 494 - 45.2 = 448.8 GB. The threshold edge lies at (1 - 20 / 494) * 200, about
        // 191.9, and the tick starts one pixel to its left.
        QTest::addRow("ok") << qint64(494 * GB) << qint64(45'200'000'000) << SpaceLevel::ok << qint64(20) << "45.2"
                            << "GB free" << "of 494 GB" << 448.8 / 494 << (1 - 20.0 / 494) * 200 - 1 << "" << "ink";
        // The tick stands centred on the fill's edge: 160 pixels of fill, tick from 159 to 161.
        QTest::addRow("free equals threshold") << qint64(100 * GB) << qint64(20 * GB) << SpaceLevel::ok << qint64(20)
                                               << "20" << "GB free" << "of 100 GB" << 0.8 << 159.0 << "" << "ink";
        // The tick stays at 159 in this row and the next: it depends on threshold and capacity,
        // not on the space now free.
        QTest::addRow("low") << qint64(100 * GB) << qint64(15 * GB) << SpaceLevel::low << qint64(20) << "15"
                             << "GB free" << "of 100 GB" << 0.85 << 159.0 << low << "warning";
        QTest::addRow("critical") << qint64(100 * GB) << qint64(5 * GB) << SpaceLevel::critical << qint64(20) << "5"
                                  << "GB free" << "of 100 GB" << 0.95 << 159.0 << critical << "critical";
        // The used share is 0 instead of 0 / 0. For the tick the capacity counts as one byte, so
        // the formula holds without a division by zero and the tick lands far to the left.
        QTest::addRow("total 0") << qint64(0) << qint64(0) << SpaceLevel::critical << qint64(20) << "0"
                                 << "bytes free" << "of 0 bytes" << 0.0 << (1 - 20.0 * GB) * 200 - 1 << critical
                                 << "critical";
        // The plain formula would give (100 - 150) / 100 = -0.5, so the share is held at 0, while
        // the number still reports the 150 GB as measured.
        QTest::addRow("free above total") << qint64(100 * GB) << qint64(150 * GB) << SpaceLevel::ok << qint64(20)
                                          << "150" << "GB free" << "of 100 GB" << 0.0 << 159.0 << "" << "ink";
        QTest::addRow("512 bytes") << qint64(1000 * GB) << qint64(512) << SpaceLevel::critical << qint64(20) << "512"
                                   << "bytes free" << "of 1 TB" << (1000.0 * GB - 512) / (1000.0 * GB)
                                   << (1 - 20.0 / 1000) * 200 - 1 << critical << "critical";
        // (1 - 20 / 10) * 200 - 1 = -201. The position isn't clamped to the bar, so whoever draws
        // the tick must expect it outside.
        QTest::addRow("threshold above capacity") << qint64(10 * GB) << qint64(5 * GB) << SpaceLevel::critical << qint64(20)
                                                  << "5" << "GB free" << "of 10 GB" << 0.5 << -201.0 << critical
                                                  << "critical";
        // 10^10 GB is beyond 64-bit bytes: the threshold saturates, the tick lies far left.
        const double saturated = static_cast<double>(std::numeric_limits<int64_t>::max());
        // The tick uses the saturated byte count and ends up near -1.84 billion pixels. The
        // warning quotes the threshold as it was given, without digit grouping.
        QTest::addRow("threshold of 10^10 GB")
            << qint64(1000 * GB) << qint64(500 * GB) << SpaceLevel::low << qint64(10'000'000'000) << "500" << "GB free"
            << "of 1 TB" << 0.5 << (1 - saturated / (1000.0 * GB)) * 200 - 1
            << "You're below your 10000000000 GB warning level. Here's where the space went." << "warning";
    }

    void summary() {
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(SpaceLevel, level);
        QFETCH(qint64, thresholdGB);
        const SpaceSummary s = spaceSummary(VolumeStatus{"disk", total, free}, level, thresholdGB, english);
        QTEST(s.number, "number");
        QTEST(s.unitLine, "unitLine");
        QTEST(s.capacity, "capacity");
        QFETCH(double, usedFraction);
        QVERIFY2(qAbs(s.usedFraction - usedFraction) < 1e-12, qPrintable(QString::number(s.usedFraction)));
        QFETCH(double, tickX);
        // The tolerance grows with the position, since doubles get coarser as they grow: about
        // 1.6e-7 at 159, but roughly 1.8 pixels at -1.84 billion. qMax keeps it from shrinking to
        // nothing near zero.
        QVERIFY2(qAbs(s.tickX(200) - tickX) <= 1e-9 * qMax(1.0, qAbs(tickX)), qPrintable(QString::number(s.tickX(200))));
        QFETCH(QString, warning);
        QCOMPARE(s.warningText, warning);
        // Whether the warning shows follows from the level alone.
        QCOMPARE(s.showsWarning, level != SpaceLevel::ok);
        QTEST(s.token, "token");
        QCOMPARE(s.tickHelp, QStringLiteral("Warning below %1 GB free").arg(thresholdGB));
    }

    void thresholdSaturates() {
        QCOMPARE(thresholdBytes(20), 20 * GB);
        // 9,223,372,036 GB is the largest whole number of gigabytes that fits in 64 bits. One more
        // would overflow, so the result stays at the maximum; large negative values stop at the
        // minimum.
        QCOMPARE(thresholdBytes(9'223'372'036), 9'223'372'036 * GB);
        QCOMPARE(thresholdBytes(9'223'372'037), std::numeric_limits<int64_t>::max());
        QCOMPARE(thresholdBytes(-10'000'000'000), std::numeric_limits<int64_t>::min());
    }

    void splitsOnlyAtAsciiSpaces() {
        QCOMPARE(splitFigure("45.2 GB").number, QStringLiteral("45.2"));
        QCOMPARE(splitFigure("45.2 GB").unit, QStringLiteral("GB"));
        // The first piece is the number. The remaining pieces are joined without a space, giving
        // "2GB".
        QCOMPARE(splitFigure("1 2 GB").unit, QStringLiteral("2GB"));
        QCOMPARE(splitFigure("").number, QString());
        QCOMPARE(splitFigure("  ").unit, QString());
        // A locale's non-breaking group separator stays inside the number.
        const QLocale french(QLocale::French, QLocale::France);
        // The largest 64-bit value is about 9,223 PB, enough to need a group separator. Splitting
        // at any Unicode space would cut the number after the 9. Total and free are equal, so the
        // used space is zero.
        const SpaceSummary s = spaceSummary(VolumeStatus{"disk", std::numeric_limits<int64_t>::max(),
                                                         std::numeric_limits<int64_t>::max()},
                                            SpaceLevel::ok, 20, french);
        QCOMPARE(s.number, QStringLiteral("9") + french.groupSeparator() + QStringLiteral("223"));
        QCOMPARE(s.unitLine, QStringLiteral("PB free"));
    }
};

QTEST_GUILESS_MAIN(SpaceSummaryTest)
#include "space_summary_test.moc"
