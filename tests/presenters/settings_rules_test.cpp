/*
 * Pins down the choices, row lists and texts of the settings screen, and the command that opens
 * the system's notification settings. The table-driven checks come in pairs: a _data slot fills
 * the table, and the slot of the same name reads one row with QFETCH, calls the SettingsRules
 * function and compares. The build's services and the installed programs go in as arguments, so
 * one test program covers combinations that would otherwise need several builds or desktops.
 */
#include <QtTest>

#include <set>

#include "app/presenters/settings_rules.h"

using namespace marrowfen;
using SettingsRules::GeneralRow;
using SettingsRules::UpdatesRow;

// The data tables store cells as Qt metatypes, and QFETCH checks that the type asked for is the
// column's type. The macro has to stand at global scope, ahead of the first use of the list as a
// column.
Q_DECLARE_METATYPE(QList<SettingsRules::Entry>)

class SettingsRulesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other slots. The functions called below take no locale, so
    // the default is the one thing a test can fix.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void selection_data() {
        QTest::addColumn<QList<SettingsRules::Entry>>("entries");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // The lists come from the code under test, so the index column fails if an entry is
        // inserted or moved.
        const auto thresholds = SettingsRules::thresholdEntries();
        const auto intervals = SettingsRules::intervalEntries();
        const auto scopes = SettingsRules::scopeEntries();
        // 5, 10 and 15 come first, which puts 20 at index 3.
        QTest::addRow("default threshold") << thresholds << qint64(20) << 3 << "20 GB free";
        QTest::addRow("first threshold") << thresholds << qint64(5) << 0 << "5 GB free";
        QTest::addRow("last threshold") << thresholds << qint64(200) << 9 << "200 GB free";
        // A stored value between two entries, here 25 between 20 and 30, selects nothing instead
        // of the nearest one.
        QTest::addRow("threshold not offered") << thresholds << qint64(25) << -1 << "";
        QTest::addRow("negative threshold") << thresholds << qint64(-20) << -1 << "";
        QTest::addRow("default interval") << intervals << qint64(6) << 1 << "Every 6 hours";
        QTest::addRow("daily") << intervals << qint64(24) << 3 << "Once a day";
        QTest::addRow("interval not offered") << intervals << qint64(48) << -1 << "";
        // The enum goes in as a plain integer, the same type as the thresholds and hours, so one
        // lookup serves the three lists.
        QTest::addRow("home") << scopes << qint64(ScanScope::home) << 0 << "Home folder";
        QTest::addRow("disk") << scopes << qint64(ScanScope::disk) << 1 << "Entire disk";
    }
    void selection() {
        QFETCH(QList<SettingsRules::Entry>, entries);
        QFETCH(qint64, stored);
        QFETCH(int, index);
        const int chosen = SettingsRules::selectedIndex(entries, stored);
        QCOMPARE(chosen, index);
        // The guard keeps -1 from being used as a list index. The text column of such rows is
        // never compared.
        if (chosen >= 0) QTEST(entries[chosen].text, "text");
    }

    void listsInOrder() {
        QList<qint64> thresholds;
        for (const auto& e : SettingsRules::thresholdEntries()) thresholds << e.value;
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(thresholds, (QList<qint64>{5, 10, 15, 20, 30, 50, 75, 100, 150, 200}));
        QList<qint64> hours;
        for (const auto& e : SettingsRules::intervalEntries()) hours << e.value;
        QCOMPARE(hours, (QList<qint64>{3, 6, 12, 24}));
        const auto presences = SettingsRules::presenceEntries();
        QCOMPARE(presences.size(), 2);
        QCOMPARE(presences[0].text, QStringLiteral("Tray"));
        QCOMPARE(presences[1].text, QStringLiteral("Window"));
        // The entry shown as "Window" carries the enumerator dock, and the table below uses dock
        // for its window rows too.
        QCOMPARE(presences[1].value, qint64(AppPresence::dock));
    }

    // The rows per build: default (no services), an update feed only, a feed and the usage ping.
    void rowsPerBuild_data() {
        QTest::addColumn<AppPresence>("presence");
        QTest::addColumn<bool>("updates");
        QTest::addColumn<bool>("usage");
        QTest::addColumn<QList<GeneralRow>>("general");
        QTest::addColumn<QList<UpdatesRow>>("updatesCard");
        using G = GeneralRow;
        const QList<UpdatesRow> version{UpdatesRow::version};
        // Without a feed the updates card has no rows at all, not even the version.
        QTest::addRow("default, tray") << AppPresence::menuBar << false << false
                                       << QList<G>{G::presence, G::freeSpace, G::openAtLogin} << QList<UpdatesRow>{};
        // The free-space row goes with the tray icon, so the window presence leaves it out.
        QTest::addRow("default, window") << AppPresence::dock << false << false
                                         << QList<G>{G::presence, G::openAtLogin} << QList<UpdatesRow>{};
        QTest::addRow("feed only, tray") << AppPresence::menuBar << true << false
                                         << QList<G>{G::presence, G::freeSpace, G::openAtLogin} << version;
        QTest::addRow("feed and usage, tray") << AppPresence::menuBar << true << true
                                              << QList<G>{G::presence, G::freeSpace, G::openAtLogin, G::shareUsage}
                                              << version;
        QTest::addRow("feed and usage, window") << AppPresence::dock << true << true
                                                << QList<G>{G::presence, G::openAtLogin, G::shareUsage} << version;
        // The two switches act separately: usage adds its row to the general card, while the
        // updates card stays empty without a feed.
        QTest::addRow("usage only, window") << AppPresence::dock << false << true
                                            << QList<G>{G::presence, G::openAtLogin, G::shareUsage} << QList<UpdatesRow>{};
    }
    void rowsPerBuild() {
        QFETCH(AppPresence, presence);
        QFETCH(bool, updates);
        QFETCH(bool, usage);
        // The feed switch isn't an argument here, and presence and usage aren't arguments of
        // updatesRows, so each card depends only on what it is given.
        QTEST(SettingsRules::generalRows(presence, usage), "general");
        QTEST(SettingsRules::updatesRows(updates), "updatesCard");
    }

    void texts() {
        QCOMPARE(SettingsRules::warningFootnote(),
                 QStringLiteral("Orange in the tray below this level, red at half. You also get a notification."));
        QCOMPARE(SettingsRules::freeSpaceTitle(), QStringLiteral("Show free space on the tray icon"));
        QCOMPARE(SettingsRules::scanFootnote(), QStringLiteral("Runs quietly in the background while your computer is idle."));
        // Just this phrase is pinned; the rest of the footnote can be reworded without failing
        // here.
        QVERIFY(SettingsRules::usageFootnote().contains(QStringLiteral("your system version")));
        QCOMPARE(SettingsRules::loginFailure(),
                 QStringLiteral("Couldn't change this. Make sure the autostart folder can be written."));
        QCOMPARE(SettingsRules::versionTitle(QStringLiteral("1.4.2")), QStringLiteral("Version 1.4.2"));
        // An empty version gets no special case: the prefix stays, with its trailing space.
        QCOMPARE(SettingsRules::versionTitle(QString()), QStringLiteral("Version "));
    }

    void notificationTool_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("command");
        // With no known tool the result is an empty list, not a list holding an empty program
        // name.
        QTest::addRow("none") << QStringList{} << QStringList{};
        // The first element is the program to run, the second its argument.
        QTest::addRow("GNOME") << QStringList{"gnome-control-center"}
                               << QStringList{"gnome-control-center", "notifications"};
        // With both installed, kcmshell6 wins over systemsettings, though both take the same
        // module name.
        QTest::addRow("Plasma 6") << QStringList{"kcmshell6", "systemsettings"}
                                  << QStringList{"kcmshell6", "kcm_notifications"};
        QTest::addRow("Plasma 5") << QStringList{"kcmshell5"} << QStringList{"kcmshell5", "kcm_notifications"};
        QTest::addRow("system settings only") << QStringList{"systemsettings"}
                                              << QStringList{"systemsettings", "kcm_notifications"};
        // The order in which tools are installed doesn't matter: kcmshell6 is listed first here
        // and still loses.
        QTest::addRow("both desktops: GNOME first") << QStringList{"kcmshell6", "gnome-control-center"}
                                                    << QStringList{"gnome-control-center", "notifications"};
    }
    void notificationTool() {
        QFETCH(QStringList, installed);
        // Lookups ask the row's list, not the machine running the test. The lambda holds a
        // reference to installed, which outlives the call below.
        const auto found = [&](const QString& name) { return installed.contains(name); };
        QTEST(SettingsRules::notificationSettingsCommand(found), "command");
    }
};

QTEST_GUILESS_MAIN(SettingsRulesTest)
#include "settings_rules_test.moc"
