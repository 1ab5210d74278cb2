/*
 * Checks the width of a usage bar's filled part, which is the fraction of the full width kept
 * between the bar's height and its width. The height is the lower limit, so the smallest fill is a
 * dot as wide as it is high.
 */
#include <QtTest>

#include <limits>

#include "app/presenters/usage_bar.h"

using namespace marrowfen;

class UsageBarTest : public QObject {
    Q_OBJECT
private slots:
    void fillWidth_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("fill");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addRow("half of 200") << 0.5 << 200.0 << 6.0 << 100.0;
        QTest::addRow("empty is a dot") << 0.0 << 200.0 << 6.0 << 6.0;
        QTest::addRow("negative is a dot") << -0.3 << 200.0 << 6.0 << 6.0;
        // NaN compares false with every number, so plain limits may let it through; it must end up
        // as the dot.
        QTest::addRow("not a number is a dot") << nan << 200.0 << 6.0 << 6.0;
        QTest::addRow("minus infinity is a dot") << -inf << 200.0 << 6.0 << 6.0;
        // 1% of 200 is 2, less than the height, so the result is 6. At 0.031 the share is 6.2 and
        // counts as it is.
        QTest::addRow("tiny share is a dot") << 0.01 << 200.0 << 6.0 << 6.0;
        QTest::addRow("just above the dot") << 0.031 << 200.0 << 6.0 << 6.2;
        QTest::addRow("full") << 1.0 << 200.0 << 6.0 << 200.0;
        QTest::addRow("more than full") << 1.7 << 200.0 << 6.0 << 200.0;
        QTest::addRow("infinity is full") << inf << 200.0 << 6.0 << 200.0;
        // When the limits conflict the height wins: the fill is 6 in a bar 4 wide.
        QTest::addRow("narrower than high overhangs") << 1.0 << 4.0 << 6.0 << 6.0;
        QTest::addRow("no width") << 0.5 << 0.0 << 6.0 << 6.0;
    }

    void fillWidth() {
        QFETCH(double, fraction);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, fill);
        QCOMPARE(UsageBar::fillWidth(fraction, width, height), fill);
    }
};

QTEST_GUILESS_MAIN(UsageBarTest)
#include "usage_bar_test.moc"
