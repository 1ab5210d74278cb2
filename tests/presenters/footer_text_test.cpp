/*
 * Checks the two footer texts about the last scan: the line with its age and scope, and the help
 * text with the file count and duration. The present time and the locale are passed in as
 * arguments, so the results depend neither on the clock nor on the machine's language settings.
 * Each data function fills the rows that the test of the same name then compares with the finished
 * text.
 */
#include <QtTest>

#include <cmath>

#include "app/presenters/footer_text.h"

using namespace marrowfen;

class FooterTextTest : public QObject {
    Q_OBJECT

private slots:
    void lastScanLine_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("line");
        QTest::addRow("20 s old, home folder") << qint64(20) << "/home/ann" << "Scanned just now \u00B7 home folder";
        QTest::addRow("20 s old, whole disk") << qint64(20) << "/" << "Scanned just now \u00B7 entire disk";
        // Ages are cut to whole units: 80 s is one full minute and 20 s over, shown as 1 minute.
        QTest::addRow("a minute later") << qint64(80) << "/" << "Scanned 1 minute ago \u00B7 entire disk";
        QTest::addRow("hours") << qint64(3 * 3600) << "/home/ann" << "Scanned 3 hours ago \u00B7 home folder";
        // Only "/" itself reads as the entire disk; "/home" lies directly under it and still gets
        // the home folder wording.
        QTest::addRow("a folder under the root") << qint64(20) << "/home" << "Scanned just now \u00B7 home folder";
    }
    void lastScanLine() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, root);
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        QTEST(FooterText::lastScanLine(now.addSecs(-secondsAgo), now, root), "line");
    }

    void help_data() {
        QTest::addColumn<qint64>("files");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("help");
        // Seconds are cut, not rounded: 12.9 becomes 12, and 0.4 in the next row becomes 0.
        QTest::addRow("en_US") << qint64(12345) << 12.9 << "en_US" << "12,345 files, scanned in 12 s";
        QTest::addRow("under a second") << qint64(3) << 0.4 << "en_US" << "3 files, scanned in 0 s";
        QTest::addRow("long scan, grouped seconds") << qint64(4'000'000) << 1234.5 << "en_US"
                                                    << "4,000,000 files, scanned in 1,234 s";
        QTest::addRow("negative duration") << qint64(1) << -3.0 << "en_US" << "1 files, scanned in 0 s";
        // NaN has to be caught before the duration becomes an integer, because that conversion is
        // undefined in C++. It ends up as 0, like a negative duration.
        QTest::addRow("not a number") << qint64(1) << std::nan("") << "en_US" << "1 files, scanned in 0 s";
        // The locale changes only the digit grouping; the words stay English.
        QTest::addRow("German grouping") << qint64(12345) << 12.0 << "de_DE" << "12.345 files, scanned in 12 s";
    }
    void help() {
        QFETCH(qint64, files);
        QFETCH(double, duration);
        QFETCH(QString, locale);
        QTEST(FooterText::lastScanHelp(files, duration, QLocale(locale)), "help");
    }
};

QTEST_GUILESS_MAIN(FooterTextTest)
#include "footer_text_test.moc"
