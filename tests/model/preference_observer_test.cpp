// The coalesced preference observation on its own: one pass per turn, after the change.

#include <QTest>

#include "app/model/preferences.h"
#include "app/model/preference_observer.h"
#include "support/temp_tree.h"

using namespace marrowfen;

class PreferenceObserverTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names its changes by short words that passesPerTurn() maps to setter calls, next to
    // the number of callback passes expected after one run of the event loop.
    void passesPerTurn_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("passes");
        QTest::addRow("two changes in one turn") << QStringList{"presence", "figure"} << 1;
        QTest::addRow("all five in one turn")
            << QStringList{"figure", "threshold", "interval", "scope", "presence"} << 1;
        QTest::addRow("hasStarted alone") << QStringList{"started"} << 0;
        QTest::addRow("an equal value") << QStringList{"same"} << 0;
        QTest::addRow("nothing") << QStringList{} << 0;
    }

    void passesPerTurn() {
        QFETCH(QStringList, changes);
        QFETCH(int, passes);
        testing::TempTree tree;
        Preferences prefs(std::make_shared<Platform::UserDefaults>(tree.at(""), "settings"));
        int count = 0;
        // Starts at a value other than dock, so the later check on `seen` holds only if a pass ran
        // after setPresence(dock) and read the new value back from `prefs`.
        AppPresence seen = AppPresence::menuBar;
        PreferenceObserver observer(&prefs, [&] {
            ++count;
            seen = prefs.presence();
        });
        for (const QString& change : changes) {
            if (change == QLatin1String("presence")) prefs.setPresence(AppPresence::dock);
            if (change == QLatin1String("figure")) prefs.setShowFreeSpaceInMenuBar(false);
            if (change == QLatin1String("threshold")) prefs.setWarningThresholdGB(50);
            if (change == QLatin1String("interval")) prefs.setScanIntervalHours(3);
            if (change == QLatin1String("scope")) prefs.setScope(ScanScope::disk);
            if (change == QLatin1String("started")) prefs.setHasStarted(true);
            // Writes the threshold's current value back, so the setter runs without a change.
            if (change == QLatin1String("same")) prefs.setWarningThresholdGB(prefs.warningThresholdGB());
        }
        // Still zero here: the setters must not call back directly, because the pass is due only
        // once the event loop runs.
        QCOMPARE(count, 0);
        QCoreApplication::processEvents();
        QCOMPARE(count, passes);
        if (changes.contains(QStringLiteral("presence"))) QCOMPARE(seen, AppPresence::dock);

        // Still armed for the next turn.
        prefs.setScanIntervalHours(prefs.scanIntervalHours() + 1);
        // Adding 1 to the current value guarantees a real change whatever the row did before:
        // after `interval` it goes from 3 to 4. A one-pass row therefore ends with a count of 2, a
        // no-pass row with 1.
        QCoreApplication::processEvents();
        QCOMPARE(count, passes + 1);
    }
};

QTEST_MAIN(PreferenceObserverTest)
#include "preference_observer_test.moc"
