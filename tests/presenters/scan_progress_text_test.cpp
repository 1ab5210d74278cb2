/*
 * Checks the texts shown while a scan runs: a title with the percentage done, the estimated time
 * left, and a line that joins the file count with that estimate. The inputs are optional because a
 * scan may not know them yet, so the rows cover absent values beside NaN, infinity and negative
 * numbers. Percentages are floored, whereas minutes are rounded.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "app/presenters/scan_progress_text.h"

using namespace marrowfen;

class ScanProgressTextTest : public QObject {
    Q_OBJECT

private slots:
    void title_data() {
        QTest::addColumn<std::optional<double>>("fraction");
        QTest::addColumn<QString>("title");
        QTest::addRow("unknown share") << std::optional<double>() << "Scanning\u2026";
        // NaN is treated like an absent share, so no percentage appears.
        QTest::addRow("not a number") << std::optional<double>(std::nan("")) << "Scanning\u2026";
        // 0.5% becomes 0 and 42.9% becomes 42. Flooring keeps the title from claiming more than
        // has been done.
        QTest::addRow("0.005 floors to 0") << std::optional<double>(0.005) << "Scanning \u00B7 0%";
        QTest::addRow("0.429 floors to 42") << std::optional<double>(0.429) << "Scanning \u00B7 42%";
        QTest::addRow("the model's cap") << std::optional<double>(0.99) << "Scanning \u00B7 99%";
        // Negative shares are held at 0.
        QTest::addRow("negative") << std::optional<double>(-0.2) << "Scanning \u00B7 0%";
    }
    void title() {
        QFETCH(std::optional<double>, fraction);
        QTEST(ScanProgressText::title(fraction), "title");
    }

    void remaining_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("negative") << -5.0 << "under a minute left";
        // The limit applies to the seconds before rounding; 59.9 / 60 would otherwise round to
        // "about 1 min".
        QTest::addRow("59.9 s") << 59.9 << "under a minute left";
        QTest::addRow("60 s") << 60.0 << "about 1 min left";
        QTest::addRow("89.9 s") << 89.9 << "about 1 min left";
        // Halves round up: 90 / 60 = 1.5 gives 2 and 150 / 60 = 2.5 gives 3, where rounding halves
        // to even would give 2 for both.
        QTest::addRow("90 s") << 90.0 << "about 2 min left";
        QTest::addRow("149.9 s") << 149.9 << "about 2 min left";
        QTest::addRow("150 s") << 150.0 << "about 3 min left";
        // Long waits stay in minutes and aren't turned into hours.
        QTest::addRow("two hours") << 7200.0 << "about 120 min left";
        QTest::addRow("not a number") << std::nan("") << "under a minute left";
    }
    void remaining() {
        QFETCH(double, seconds);
        QTEST(ScanProgressText::remaining(seconds), "text");
    }

    void detail_data() {
        QTest::addColumn<std::optional<qint64>>("files");
        QTest::addColumn<std::optional<double>>("secondsLeft");
        QTest::addColumn<QString>("text");
        // An absent count reads the same as a count of zero.
        QTest::addRow("no progress yet") << std::optional<qint64>() << std::optional<double>() << "0 files";
        QTest::addRow("no files yet") << std::optional<qint64>(0) << std::optional<double>() << "0 files";
        QTest::addRow("grouped, no time left known")
            << std::optional<qint64>(12345) << std::optional<double>() << "12,345 files";
        // 95 / 60 is about 1.58, so the estimate says 2 minutes.
        QTest::addRow("with time left") << std::optional<qint64>(12345) << std::optional<double>(95.0)
                                        << "12,345 files \u00B7 about 2 min left";
        // An infinite estimate drops the separator dot along with the text, as if no estimate had
        // been given.
        QTest::addRow("infinite time left is left out")
            << std::optional<qint64>(7) << std::optional<double>(std::numeric_limits<double>::infinity()) << "7 files";
    }
    void detail() {
        QFETCH(std::optional<qint64>, files);
        QFETCH(std::optional<double>, secondsLeft);
        // The column holds qint64, which can be a different type from int64_t on some platforms.
        // An empty value stays empty.
        const std::optional<int64_t> count = files ? std::optional<int64_t>(*files) : std::nullopt;
        QTEST(ScanProgressText::detail(count, secondsLeft, QLocale(QLocale::English, QLocale::UnitedStates)), "text");
    }
};

QTEST_GUILESS_MAIN(ScanProgressTextTest)
#include "scan_progress_text_test.moc"
