/*
 * Runs formatBytes over a table of byte counts and locale names and compares the full text, so
 * decimal mark, grouping mark, digits and unit are checked together.
 */
#include <QtTest>

#include <limits>

#include "app/model/locale_format.h"

using namespace marrowfen;

class LocaleFormatTest : public QObject {
    Q_OBJECT
private slots:
    void usesTheLocaleSymbols_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("english fraction") << "en_US" << qint64(1500) << "1.5 KB";
        // The largest qint64 is about 9.223 x 10^18. At 10^15 bytes to a petabyte that is 9223.37,
        // expected here as four whole digits without a fraction, just enough to bring in a
        // grouping mark.
        QTest::addRow("english grouping") << "en_US" << std::numeric_limits<qint64>::max() << "9,223 PB";
        QTest::addRow("german decimal comma") << "de_DE" << qint64(1500) << "1,5 KB";
        QTest::addRow("german grouping") << "de_DE" << std::numeric_limits<qint64>::max() << "9.223 PB";
        QTest::addRow("negative") << "en_US" << qint64(-1500) << "-1.5 KB";
        QTest::addRow("arabic digits") << "ar_EG" << std::numeric_limits<qint64>::max()
                                       << QString::fromUtf8("\u0669\u066c\u0662\u0662\u0663 PB");
        QTest::addRow("bengali digits") << "bn_BD" << qint64(1500) << QString::fromUtf8("\u09e7.\u09eb KB");
        // The same four digits as in the German row stay unbroken, so having a group character is
        // not reason enough to use it.
        QTest::addRow("spanish leaves four digits ungrouped")
            << "es_ES" << std::numeric_limits<qint64>::max() << "9223 PB";
    }
    void usesTheLocaleSymbols() {
        QFETCH(QString, locale);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // Qt carries its own locale data, so this holds on machines without generated locales.
        QCOMPARE(formatBytes(bytes, QLocale(locale)), text);
    }
};

QTEST_GUILESS_MAIN(LocaleFormatTest)
#include "locale_format_test.moc"
