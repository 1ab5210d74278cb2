/*
 * Checks two ways of putting time into words: how long ago a moment was, and how long a span
 * lasts. The first drops incomplete units while the second rounds to the nearest one, so the rows
 * sit close to the limits on both sides. Times are computed from a fixed moment, never from the
 * system clock.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "app/presenters/relative_time.h"

using namespace marrowfen;

class RelativeTimeTest : public QObject {
    Q_OBJECT

private slots:
    void string_data() {
        QTest::addColumn<qint64>("msecondsBefore");
        QTest::addColumn<QString>("text");
        QTest::addRow("same instant") << qint64(0) << "just now";
        QTest::addRow("59.9 s") << qint64(59'900) << "just now";
        QTest::addRow("60 s") << qint64(60'000) << "1 minute ago";
        // Incomplete units are dropped: 119 s is still one minute, and nine days further down is
        // one week.
        QTest::addRow("119 s") << qint64(119'000) << "1 minute ago";
        QTest::addRow("two hours") << qint64(7'200'000) << "2 hours ago";
        QTest::addRow("one day") << qint64(86'400'000) << "1 day ago";
        QTest::addRow("nine days") << qint64(9 * 86'400'000LL) << "1 week ago";
        // A negative offset puts the moment after now, which reads the same as no time passed.
        QTest::addRow("in the future") << qint64(-3'600'000) << "just now";
    }

    void string() {
        QFETCH(qint64, msecondsBefore);
        QFETCH(QString, text);
        // The minus sign below turns a positive row into a moment in the past.
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        QCOMPARE(RelativeTime::string(now.addMSecs(-msecondsBefore), now), text);
    }

    void span_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("zero") << 0.0 << "the last hour";
        QTest::addRow("negative") << -7200.0 << "the last hour";
        // 5,399 / 3,600 is just under 1.5 and rounds to 1; 5,400 / 3,600 is exactly 1.5 and rounds
        // up to 2.
        QTest::addRow("5,399 s rounds to 1 hour") << 5399.0 << "the last hour";
        QTest::addRow("5,400 s rounds to 2 hours") << 5400.0 << "the last 2 hours";
        QTest::addRow("169,199 s is 47 hours") << 169199.0 << "the last 47 hours";
        QTest::addRow("169,200 s rounds to 47 hours") << 169200.0 << "the last 47 hours";
        // 171,000 / 3,600 = 47.5 rounds to 48, and the change to days is decided on that rounded
        // figure.
        QTest::addRow("171,000 s is 48 hours, so days") << 171000.0 << "the last 2 days";
        QTest::addRow("a week") << 7 * 86400.0 << "the last 7 days";
        QTest::addRow("1,000 days, no grouping") << 1000 * 86400.0 << "the last 1000 days";
        // Neither NaN nor infinity can be converted to an integer, so both take the shortest
        // wording.
        QTest::addRow("not a number") << std::nan("") << "the last hour";
        QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << "the last hour";
    }

    void span() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(RelativeTime::span(seconds), text);
    }
};

QTEST_GUILESS_MAIN(RelativeTimeTest)
#include "relative_time_test.moc"
