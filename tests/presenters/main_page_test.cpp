#include <QtTest>

#include "app/presenters/main_page.h"

using namespace marrowfen;

Q_DECLARE_METATYPE(MainPageState)

class MainPageTest : public QObject {
    Q_OBJECT

private slots:
    // While the stored history is read a returning user sees that it loads, never the first
    // start's welcome page; a snapshot or a scan outranks it.
    void stateFollowsTheModel_data() {
        QTest::addColumn<bool>("snapshot");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<MainPageState>("state");
        QTest::addRow("nothing yet") << false << false << false << MainPageState::welcome;
        QTest::addRow("history loading") << false << false << true << MainPageState::loadingHistory;
        QTest::addRow("scan while loading") << false << true << true << MainPageState::firstScan;
        QTest::addRow("first scan") << false << true << false << MainPageState::firstScan;
        QTest::addRow("snapshot while loading") << true << false << true << MainPageState::tabs;
        QTest::addRow("snapshot") << true << true << false << MainPageState::tabs;
    }
    void stateFollowsTheModel() {
        QFETCH(bool, snapshot);
        QFETCH(bool, scanning);
        QFETCH(bool, loading);
        QTEST(mainPageState(snapshot, scanning, loading), "state");
        // The loading page, like the welcome page, shows alone: a message waits.
        const MainPageBlocks blocks = mainPageBlocks(snapshot, scanning, loading, true);
        QFETCH(MainPageState, state);
        QCOMPARE(blocks.loadingHistory, state == MainPageState::loadingHistory);
        const bool alone = state == MainPageState::loadingHistory || state == MainPageState::welcome;
        QCOMPARE(blocks.summary, !alone);
        QCOMPARE(blocks.banner, !alone);
        QCOMPARE(blocks.footer, !alone);
    }
};

QTEST_APPLESS_MAIN(MainPageTest)
#include "main_page_test.moc"
