/*
 * Checks the ordering of version strings, where runs of digits count as numbers and other
 * characters compare one by one. Each row is also compared with its sides swapped.
 */
#include <QTest>

#include "app/model/version_compare.h"

using namespace marrowfen;

class VersionCompareTest : public QObject {
    Q_OBJECT
private slots:
    void comparesVersionsNumerically_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::addRow("equal") << "1.2" << "1.2" << 0;
        QTest::addRow("1.9 < 1.10") << "1.9" << "1.10" << -1;
        // A missing part is lower than an explicit zero, so these two are not equal.
        QTest::addRow("1.2 < 1.2.0") << "1.2" << "1.2.0" << -1;
        QTest::addRow("2.0 > 1.99") << "2.0" << "1.99" << 1;
        QTest::addRow("leading zeros") << "1.01" << "1.1" << 0;
        // A conversion to a fixed-size integer would overflow on the second part.
        QTest::addRow("longer than any integer") << "1.123456789012345678901234567890" << "1.99" << 1;
        QTest::addRow("letters by character") << "1.0b" << "1.0a" << 1;
        QTest::addRow("digit before letter") << "1.0" << "1.a" << -1;
        QTest::addRow("empty is lowest") << "" << "0" << -1;
        QTest::addRow("both empty") << "" << "" << 0;
        // Other scripts' digits are characters, not numbers: by value this would be 10 > 9.
        QTest::addRow("Arabic-Indic digits by character") << QString::fromUtf8("\u0661\u0660") << QString::fromUtf8("\u0669") << -1;
        QTest::addRow("tool folders") << "v20.11.1" << "v9.11.2" << 1;
    }
    void comparesVersionsNumerically() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(compareVersions(a, b), order);
        // Results must be exactly -1, 0 or 1, since a larger difference would fail the comparison.
        // Swapping the arguments must flip the sign.
        QCOMPARE(compareVersions(b, a), -order);
    }

};

QTEST_MAIN(VersionCompareTest)
#include "version_compare_test.moc"
