/*
 * Pins down the texts, thresholds and flags that DockerSection computes for display, calling its
 * functions with plain values, so no running Docker is needed. A slot ending in _data fills a
 * table that Qt Test feeds row by row to the slot of the same name, where QFETCH reads a column
 * and QTEST compares a result with one. The remaining test slots compare fixed values directly.
 */
#include <QtTest>

#include "app/presenters/docker_section.h"

using namespace marrowfen;
using Kind = ToolStatus::Kind;
using Tone = DockerSection::Tone;

class DockerSectionTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Expected texts such as "2.1 GB" use a decimal point, which the
    // machine's own locale might print as a comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void form_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("busy");
        QTest::addRow("unknown") << Kind::unknown << true << false << "Checking Docker…" << true;
        QTest::addRow("checking") << Kind::checking << true << false << "Checking Docker…" << true;
        QTest::addRow("not installed: nothing") << Kind::notInstalled << false << false << "" << false;
        QTest::addRow("not running") << Kind::notRunning << true << false
                                     << "Start Docker to see what can be cleaned up." << false;
        QTest::addRow("failed: Docker's own line")
            << Kind::failed << true << false
            << "Couldn't read Docker's disk usage: permission denied while trying to connect" << false;
        QTest::addRow("ready") << Kind::ready << true << true << "" << false;
    }

    void form() {
        QFETCH(Kind, kind);
        // The same error text is passed for each kind, so the rows other than "failed" also show
        // that it is ignored there.
        const auto form = DockerSection::form(kind, "permission denied while trying to connect");
        QTEST(form.visible, "visible");
        QTEST(form.ready, "ready");
        QTEST(form.text, "text");
        QTEST(form.busy, "busy");
    }

    void headerTotal() {
        QCOMPARE(DockerSection::headerTotal(0), QString());
        // A negative total gives the same empty text as zero, not a size with a minus sign.
        QCOMPARE(DockerSection::headerTotal(-5), QString());
        QCOMPARE(DockerSection::headerTotal(1), QStringLiteral("1 bytes"));
        // Units are decimal: 2,100,000,000 / 10^9 = 2.1.
        QCOMPARE(DockerSection::headerTotal(2'100'000'000), QStringLiteral("2.1 GB"));
    }

    void rowsAndThreshold() {
        QVERIFY(!DockerSection::isListed(0, 0));
        // One non-zero argument is enough to list a row, whichever of the two it is.
        QVERIFY(DockerSection::isListed(0, 5));
        QVERIFY(DockerSection::isListed(1, 0));
        // The threshold is inclusive: 1,000,000 bytes qualify and one byte less does not.
        QVERIFY(!DockerSection::canCleanUp(999'999));
        QVERIFY(DockerSection::canCleanUp(1'000'000));
    }

    void labels_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("symbol");
        QTest::addRow("images") << "Images" << "Unused images" << "layers";
        QTest::addRow("containers") << "Containers" << "Stopped containers" << "inventory_2";
        QTest::addRow("local volumes") << "Local Volumes" << "Unused volumes" << "dns";
        QTest::addRow("build cache") << "Build Cache" << "Unused build cache" << "construction";
        // label() and symbol() treat unknown types differently. "Volumes" and "images" get
        // sensible labels because the fallback is "Unused " plus the type in lower case, but
        // symbol() matches the exact text and falls back to "construction". Build Cache shares
        // that symbol, so its row cannot tell a match from the fallback.
        QTest::addRow("Volumes is any other type") << "Volumes" << "Unused volumes" << "construction";
        QTest::addRow("exact text only") << "images" << "Unused images" << "construction";
        QTest::addRow("other") << "Build Cache Mounts" << "Unused build cache mounts" << "construction";
    }

    void labels() {
        QFETCH(QString, type);
        QTEST(DockerSection::label(type), "label");
        QTEST(DockerSection::symbol(type), "symbol");
    }

    void subtitle() {
        QCOMPARE(DockerSection::subtitle(2'100'000'000, 3, 12), QStringLiteral("2.1 GB total · 3 of 12 in use"));
        // The count is written without digit grouping, 1234 and not 1,234, even under the US
        // locale set above.
        QCOMPARE(DockerSection::subtitle(0, 0, 1234), QStringLiteral("0 bytes total · 0 of 1234 in use"));
    }

    void amount_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone>("tone");
        QTest::addRow("negative") << qint64(-1) << "None" << Tone::tertiary;
        QTest::addRow("zero") << qint64(0) << "None" << Tone::tertiary;
        QTest::addRow("one byte") << qint64(1) << "1 bytes" << Tone::ink;
        QTest::addRow("1e9") << qint64(1'000'000'000) << "1 GB" << Tone::ink;
        // The tone follows the bytes, not the rounded text: both rows print "1 GB", but the
        // warning starts just above 1,000,000,000.
        QTest::addRow("1e9 + 1") << qint64(1'000'000'001) << "1 GB" << Tone::warning;
    }

    void amount() {
        QFETCH(qint64, bytes);
        QTEST(DockerSection::amount(bytes), "text");
        QTEST(DockerSection::amountTone(bytes), "tone");
    }

    void overlay_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("reclaimable");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("removing");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("overlay");
        QTest::addRow("volumes hovered") << "Local Volumes" << qint64(10) << true << false << true << true;
        QTest::addRow("volumes at rest") << "Local Volumes" << qint64(10) << false << false << true << false;
        QTest::addRow("volumes removing, not hovered") << "Local Volumes" << qint64(10) << false << true << true << true;
        // Hovered and removing are both true here, yet no overlay shows: being removable is
        // required first, then either of the two flags is enough.
        QTest::addRow("volumes with nothing to free") << "Local Volumes" << qint64(0) << true << true << false << false;
        QTest::addRow("generic Volumes never") << "Volumes" << qint64(10) << true << true << false << false;
        QTest::addRow("images never") << "Images" << qint64(10) << true << false << false << false;
    }

    void overlay() {
        QFETCH(QString, type);
        QFETCH(qint64, reclaimable);
        QFETCH(bool, hovered);
        QFETCH(bool, removing);
        // The computed value, not the table's column, goes on to showsOverlay(), so the two
        // functions are tested as a chain.
        const bool removable = DockerSection::isRemovable(type, reclaimable);
        QTEST(removable, "removable");
        QTEST(DockerSection::showsOverlay(removable, hovered, removing), "overlay");
    }
};

// Builds main() around a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(DockerSectionTest)
#include "docker_section_test.moc"
