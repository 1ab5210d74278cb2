// The model's state: observation rules, the message rule, the level table and the small
// operations every other part leans on.
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "model_harness.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::ModelHarness;


// Drives the model's parts (space, cleanups, navigation, snapshots, lists) with direct calls, and
// checks both the resulting state and how many change signals each write emits. Slots that need a
// model build their own ModelHarness, so no model state carries over from one slot to the next.
// For disk space, a slot fills h.reading, calls refreshVolume() and then reads the level or the
// spies. Spy counts add up through a slot unless cleared, so a call inserted in the middle shifts
// the expected numbers after it. The slot ending in _data feeds its rows to the slot of the same
// name without that ending.
class AppModelStateTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the starting values that other slots lean on: equalWritesNotifyNobody, for one, writes
    // Tab::overview and an empty baseline to a new model and expects silence.
    void initialState() {
        ModelHarness h;
        AppModel& m = *h.model;
        QVERIFY(m.prefs() != nullptr);
        QVERIFY(m.dev() != nullptr);
        QVERIFY(m.updates() == nullptr);  // no update feed in the build
        QVERIFY(!m.space()->reading() && !m.snapshots()->shown() && m.snapshots()->entries().empty() && !m.snapshots()->baselineEntry());
        QVERIFY(!m.scanning()->progress() && !marrowfen::testing::message(m) && !m.cleanups()->hasMessageAction() && !m.cleanups()->confirmation()->current());
        QCOMPARE(m.navigation()->tab(), Tab::overview);
        QVERIFY(m.space()->notificationsAllowed());
        QCOMPARE(m.snapshots()->revision(), int64_t(0));
        QCOMPARE(m.space()->level(), SpaceLevel::ok);
        QCOMPARE(m.cleanups()->deletionGuard().home(), h.home);
    }

    // Free space strictly below half the threshold is critical, strictly below the threshold is
    // low, and anything else is ok. A GB is 10^9 bytes, so a threshold of 20 puts the limits at
    // 10,000,000,000 and 20,000,000,000 bytes. The rows sit on each limit and one byte under it,
    // which catches a `<` turned into `<=`.
    void levelTable_data() {
        QTest::addColumn<qint64>("thresholdGB");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("level");
        QTest::addRow("just below half") << qint64(20) << qint64(9'999'999'999) << int(SpaceLevel::critical);
        QTest::addRow("exactly half") << qint64(20) << qint64(10'000'000'000) << int(SpaceLevel::low);
        QTest::addRow("just below threshold") << qint64(20) << qint64(19'999'999'999) << int(SpaceLevel::low);
        QTest::addRow("exactly threshold") << qint64(20) << qint64(20'000'000'000) << int(SpaceLevel::ok);
        // The half must be taken in bytes, not in whole GB: 1 GB gives 500,000,000, and one byte
        // less is critical. Halving the 1 first would give 0, and the same reading would come out
        // as low.
        QTest::addRow("odd threshold halves down") << qint64(1) << qint64(499'999'999) << int(SpaceLevel::critical);
        // Zero bytes free is not below a limit of zero, so a threshold of 0 never leaves ok.
        QTest::addRow("zero threshold") << qint64(0) << qint64(0) << int(SpaceLevel::ok);
        // 9,223,372,037 GB does not fit in 64 bits as bytes: it saturates, no overflow.
        QTest::addRow("overflowing threshold") << qint64(9'223'372'037) << std::numeric_limits<qint64>::max() / 2
                                               << int(SpaceLevel::low);
        // A threshold saturated at the 64-bit maximum M has its half at M / 2, rounded down. The
        // row above puts the free space exactly there: not below the half, but below M, hence low.
        // Zero free is below both limits, hence critical.
        QTest::addRow("largest threshold") << std::numeric_limits<qint64>::max() << qint64(0)
                                           << int(SpaceLevel::critical);
    }
    // The level travels as an int, so the enum needs no metatype registration to be a column. The
    // total stays at 500 GB even in the row where the free figure is far larger, since the
    // expected levels depend on free space and threshold alone.
    void levelTable() {
        QFETCH(qint64, thresholdGB);
        QFETCH(qint64, free);
        QFETCH(int, level);
        ModelHarness h;
        h.model->prefs()->setWarningThresholdGB(thresholdGB);
        h.reading = VolumeStatus{"Disk", 500'000'000'000, free};
        h.model->space()->refreshVolume();
        QCOMPARE(int(h.model->space()->level()), level);
    }

    // The level is derived from the reading and the threshold, so a change in either has to reach
    // its readers, and only when the level itself moves. 15 GB under the default threshold of 20
    // is low (first signal); repeating the reading adds none; with the threshold at 10, the same
    // 15 GB is ok (second signal).
    void levelReadersHearOfBothInputs() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy level(m.space(), &SpaceWatch::levelChanged);
        h.reading = VolumeStatus{"Disk", 500'000'000'000, 15'000'000'000};
        m.space()->refreshVolume();
        QCOMPARE(level.count(), 1);
        m.space()->refreshVolume();
        QCOMPARE(level.count(), 1);
        m.prefs()->setWarningThresholdGB(10);  // the same reading, another threshold
        QCOMPARE(level.count(), 2);
        QCOMPARE(m.space()->level(), SpaceLevel::ok);
    }

    // No reading must not count as zero bytes free: against this threshold that would be critical.
    void levelWithoutVolumeIsOk() {
        ModelHarness h;
        h.model->prefs()->setWarningThresholdGB(std::numeric_limits<int64_t>::max());
        QCOMPARE(h.model->space()->level(), SpaceLevel::ok);
    }

    // Two signals with different rules: volumeChanged fires only when the reading differs from the
    // last one, statusChange after each successful read, changed or not.
    void unchangedVolumeReadingNotifiesNobodyButStillReports() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy status(&m, &AppModel::statusChange);
        QSignalSpy volume(m.space(), &SpaceWatch::volumeChanged);

        h.reading = VolumeStatus{"Disk", 500'000'000'000, 100'000'000'000};
        m.space()->refreshVolume();
        m.space()->refreshVolume();  // the same figures again
        QCOMPARE(volume.count(), 1);
        QCOMPARE(status.count(), 2);

        h.reading->free -= 1;  // any figure that changes publishes
        m.space()->refreshVolume();
        QCOMPARE(volume.count(), 2);
        // The name takes part in the comparison too, so a new name with the same sizes is a
        // change.
        h.reading->name = "Other";
        m.space()->refreshVolume();
        QCOMPARE(volume.count(), 3);
        // Four successful reads so far, three of which brought a new reading.
        QCOMPARE(status.count(), 4);

        // An unreadable volume keeps the last reading and calls nothing.
        h.reading.reset();
        m.space()->refreshVolume();
        QCOMPARE(volume.count(), 3);
        QCOMPARE(status.count(), 4);
        QVERIFY(m.space()->reading().has_value());
        QCOMPARE(QString::fromStdString(m.space()->reading()->name), QString("Other"));
    }

    // The warning check must not hide behind the "has the reading changed" test. If it did, a disk
    // that stays at exactly 19 GB would warn once and never again.
    void unchangedReadingStillEvaluatesWarnings() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy status(&m, &AppModel::statusChange);
        QSignalSpy volume(m.space(), &SpaceWatch::volumeChanged);
        QSignalSpy warning(m.space(), &SpaceWatch::warned);

        h.reading = VolumeStatus{"Disk", 500'000'000'000, 19'000'000'000};  // low
        m.space()->refreshVolume();
        QCOMPARE(warning.count(), 1);
        // 43,200 seconds is twelve hours. Only the fake clock moves, so the second warning can
        // come from nothing but the elapsed time.
        h.clock->advance(43'200);  // the repeat interval has passed; the figures are the same
        m.space()->refreshVolume();
        QCOMPARE(volume.count(), 1);   // nobody reading `volume` hears of it...
        QCOMPARE(status.count(), 2);   // ...but the status item is refreshed...
        QCOMPARE(warning.count(), 2);  // ...and the warning is evaluated (and repeated) again
        // The repeat replaces the stored date, which is now the later clock time and not that of
        // the first warning.
        QCOMPARE(m.space()->lastWarning()->date, h.clock->now());
    }

    // setMessage() drops the button as a side effect, so callers must set the message first and
    // the action second; the other way round loses the button.
    void settingMessageAlwaysClearsItsButton() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy message(m.cleanups(), &CleanupRunner::messageChanged);
        QSignalSpy action(m.cleanups(), &CleanupRunner::messageActionChanged);

        // A result with a button: message first, button second.
        m.cleanups()->setMessage(QString("Couldn't empty the Trash."));
        m.cleanups()->setMessageAction(MessageAction{"Open Settings", [] {}});
        QVERIFY(m.cleanups()->hasMessageAction());
        QCOMPARE(message.count(), 1);

        // The same text again notifies no reader of the message but still drops the button.
        action.clear();
        m.cleanups()->setMessage(QString("Couldn't empty the Trash."));
        QCOMPARE(message.count(), 1);
        QVERIFY(!m.cleanups()->hasMessageAction());
        QCOMPARE(action.count(), 1);

        // Dismissing (nothing) drops a button too; the action has no equality and always notifies.
        m.cleanups()->setMessageAction(MessageAction{"Open Settings", [] {}});
        m.cleanups()->setMessage(std::nullopt);
        QVERIFY(!marrowfen::testing::message(m) && !m.cleanups()->hasMessageAction());
        QCOMPARE(message.count(), 2);
        action.clear();
        // Message and button are both empty already: the message stays silent, yet one action
        // signal is still expected.
        m.cleanups()->setMessage(std::nullopt);
        QCOMPARE(action.count(), 1);
    }

    // First writes the values a new model already holds, then writes each new value twice. The
    // first half expects no signal, the second exactly one per property.
    void equalWritesNotifyNobody() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy tab(m.navigation(), &Navigation::tabChanged);
        QSignalSpy folder(m.navigation(), &Navigation::folderPathChanged);
        QSignalSpy settings(m.navigation(), &Navigation::showingSettingsChanged);
        QSignalSpy baseline(m.snapshots(), &SnapshotHistory::baselineEntryChanged);

        m.navigation()->setTab(Tab::overview);
        m.navigation()->setFolderPath(QString());
        m.navigation()->setShowingSettings(false);
        m.snapshots()->setBaselineEntry(std::nullopt);
        // Counts can't be negative, so a sum of zero means that each of the four is zero.
        QCOMPARE(tab.count() + folder.count() + settings.count() + baseline.count(), 0);

        m.navigation()->setTab(Tab::files);
        m.navigation()->setTab(Tab::files);
        m.navigation()->setFolderPath(QStringLiteral("/home/a/Movies"));
        m.navigation()->setFolderPath(QStringLiteral("/home/a/Movies"));
        m.navigation()->setShowingSettings(true);
        m.navigation()->setShowingSettings(true);
        const SnapshotStore::Entry entry{Date::fromUnix(1'700'000'000), h.storeFolder() + "/1700000000.json"};
        m.snapshots()->setBaselineEntry(entry);
        m.snapshots()->setBaselineEntry(entry);
        QCOMPARE(tab.count(), 1);
        QCOMPARE(folder.count(), 1);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(baseline.count(), 1);
    }

    // "Show in Folders" opens the Folders tab on the folder: the path is set before the tab
    // changes, and each changes once.
    void showInFoldersOpensTheFolderThenTheTab() {
        ModelHarness h;
        Navigation* n = h.model->navigation();
        // The handlers read the property while the signal is being delivered, so the list records
        // the order of the signals and also that each new value is in place when its signal goes
        // out.
        QStringList heard;
        connect(n, &Navigation::folderPathChanged, this, [&] { heard << "folder " + n->folderPath(); });
        connect(n, &Navigation::tabChanged, this, [&] { heard << QStringLiteral("tab %1").arg(int(n->tab())); });
        n->showInFolders(QStringLiteral("/home/sam/Videos"));
        QCOMPARE(heard, (QStringList{"folder /home/sam/Videos", QStringLiteral("tab %1").arg(int(Tab::folders))}));
        n->showInFolders(QStringLiteral("/home/sam"));
        // The Folders tab is already open, so the second call adds only a folder entry: two from
        // the first call plus one.
        QCOMPARE(heard.size(), 3);
        QCOMPARE(n->folderPath(), QStringLiteral("/home/sam"));
        QCOMPARE(n->tab(), Tab::folders);
    }

    void typesWithoutEqualityNotifyEveryWrite() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy confirmation(m.cleanups()->confirmation(), &ConfirmationCard::changed);
        QSignalSpy snapshot(m.snapshots(), &SnapshotHistory::snapshotChanged);
        Confirmation card;
        card.title = QStringLiteral("Delete?");
        m.cleanups()->confirmation()->show(card);
        m.cleanups()->confirmation()->show(card);
        marrowfen::testing::install(m, marrowfen::testing::snapshotOf(marrowfen::testing::folder("/home/a", {})));
        // Installs the very snapshot that is already shown; it must notify again, since no
        // comparison filters it out.
        marrowfen::testing::install(m, *m.snapshots()->shown());
        QCOMPARE(confirmation.count(), 2);
        QCOMPARE(snapshot.count(), 2);

        // Each confirmation is its own: a fresh identity per card.
        Confirmation a;
        Confirmation b;
        // The id exists as soon as a Confirmation is constructed, so two cards with the same, even
        // empty, texts stay distinguishable.
        QVERIFY(a.id != b.id);
    }

    void confirmationCardActsOnceWithItselfCleared() {
        ConfirmationCard card;
        QSignalSpy changed(&card, &ConfirmationCard::changed);
        card.confirm();
        card.cancel();
        QCOMPARE(changed.count(), 0);  // nothing showing: nothing to do
        QVERIFY(!card.active() && card.title().isEmpty() && !card.hasDetail());

        int runs = 0;
        Confirmation first;
        first.title = QStringLiteral("Delete permanently?");
        first.detail = QStringLiteral("~/big.iso");
        // A failing QVERIFY in here returns from the lambda only. The slot goes on, and the later
        // checks fail as well because the second card was never shown.
        first.perform = [&] {
            ++runs;
            QVERIFY(!card.active());  // the action runs with the card already gone...
            Confirmation next;
            next.title = QStringLiteral("Empty the Trash?");
            card.show(next);  // ...and may show one of its own
        };
        card.show(first);
        QVERIFY(card.active() && card.hasDetail());
        QCOMPARE(card.detail(), QStringLiteral("~/big.iso"));
        QVERIFY(!card.id().isEmpty());
        // confirm() has to take the card down before it runs the action. Clearing afterwards would
        // wipe the card that the action has just shown, and the title check below would find
        // nothing.
        card.confirm();
        QCOMPARE(runs, 1);
        QCOMPARE(card.title(), QStringLiteral("Empty the Trash?"));
        QVERIFY(!card.hasDetail());

        card.cancel();  // clears without acting
        QVERIFY(!card.active());
        card.confirm();
        QCOMPARE(runs, 1);
        QCOMPARE(changed.count(), 4);  // shown, cleared, shown by the action, cancelled
    }

    // The result tells the caller whether to go ahead: false comes back only for starting a
    // cleanup that is already running. The three signals are the start, the removal of "trash" and
    // the removal of "docker"; the refused start emits none.
    void runningCleanups() {
        ModelHarness h;
        AppModel& m = *h.model;
        QSignalSpy changed(m.cleanups(), &CleanupRunner::runningCleanupsChanged);
        QVERIFY(m.cleanups()->setCleanupRunning("trash", true));
        QVERIFY(!m.cleanups()->setCleanupRunning("trash", true));  // already running: start nothing
        QCOMPARE(changed.count(), 1);
        QVERIFY(m.cleanups()->setCleanupRunning("trash", false));
        QVERIFY(m.cleanups()->setCleanupRunning("docker", false));  // not running: still true
        QCOMPARE(changed.count(), 3);  // in-place removal notifies, even when it finds nothing
        QVERIFY(m.cleanups()->running().empty());
        // Once removed, the same id can be started again.
        QVERIFY(m.cleanups()->setCleanupRunning("trash", true));
    }

    void homePath() {
        ::testing::XdgGuard xdg;
        {
            ModelHarness h(std::string("/home/a"));
            QCOMPARE(h.model->homePath(".local/share/Trash"), QString("/home/a/.local/share/Trash"));
            QCOMPARE(h.model->homePath(".cache/pip"), QString("/home/a/.cache/pip"));
            QCOMPARE(h.model->homePath("Downloads"), QString("/home/a/Downloads"));
            // A whole-disk snapshot of "/" names every home path as it is.
            marrowfen::testing::install(*h.model, marrowfen::testing::snapshotOf(marrowfen::testing::folder("/", {})));
            // Paths still hang off the home and not off the snapshot's root, which would give
            // "/Downloads".
            QCOMPARE(h.model->homePath("Downloads"), QString("/home/a/Downloads"));
        }
        {
            // A trailing slash on the home must not end up doubled in the result.
            ModelHarness h(std::string("/home/a/"));
            QCOMPARE(h.model->homePath("Downloads"), QString("/home/a/Downloads"));
        }
        {
            // The variables are set after the model is built, so homePath() has to read the
            // environment at each call and not keep what it saw at construction.
            ModelHarness h(std::string("/home/a"));
            ::testing::XdgGuard::set("XDG_DATA_HOME", "/home/a/data");
            // The variable stands in for the whole ".local/share" part; only what follows it,
            // "Trash", is appended.
            QCOMPARE(h.model->homePath(".local/share/Trash"), QString("/home/a/data/Trash"));
            ::testing::XdgGuard::set("XDG_CACHE_HOME", "/home/a/cache");
            QCOMPARE(h.model->homePath(".cache/pip"), QString("/home/a/cache/pip"));
            ::testing::XdgGuard::set("XDG_CACHE_HOME", "/elsewhere/cache");  // outside the home: the default
            QCOMPARE(h.model->homePath(".cache/pip"), QString("/home/a/.cache/pip"));
        }
    }

    // A backup qualifies when it is dated, strictly more than ninety days old and at least
    // 2,000,000,000 bytes. Among those the largest wins, and on equal sizes the one listed first.
    void oldBackup() {
        ModelHarness h;
        AppModel& m = *h.model;
        const Date now = h.clock->now();
        // 90 days of 86,400 seconds.
        constexpr double ninetyDays = 7'776'000;
        auto backup = [](std::string path, int64_t size, std::optional<Date> last) {
            DeviceBackup b;
            b.path = std::move(path);
            b.name = "Phone";
            b.size = size;
            b.lastBackup = last;
            return b;
        };
        QVERIFY(!m.lists()->oldBackupRecord());

        // The first two are the largest, so either would win if its filter let it through: one is
        // exactly at the age limit, the other has no date. The third is one byte too small. The
        // last two qualify with equal sizes, and the earlier in the list is expected although the
        // other is much older.
        m.lists()->deviceBackups()->assign({
            backup("/b/exactly-ninety-days", 9'000'000'000, now.adding(-ninetyDays)),
            backup("/b/undated", 9'000'000'000, std::nullopt),
            backup("/b/too-small", 1'999'999'999, now.adding(-ninetyDays - 1)),
            backup("/b/first", 2'000'000'000, now.adding(-ninetyDays - 1)),
            backup("/b/second-same-size", 2'000'000'000, now.adding(-ninetyDays * 3)),
        });
        QVERIFY(m.lists()->oldBackupRecord().has_value());
        QCOMPARE(QString::fromStdString(m.lists()->oldBackupRecord()->path), QString("/b/first"));

        // Size outranks age: 4 GB at ninety days and a minute beats 3 GB at 180 days.
        m.lists()->deviceBackups()->assign({
            backup("/b/small-old", 3'000'000'000, now.adding(-ninetyDays * 2)),
            backup("/b/large-old", 4'000'000'000, now.adding(-ninetyDays - 60)),
        });
        QCOMPARE(QString::fromStdString(m.lists()->oldBackupRecord()->path), QString("/b/large-old"));
    }

    void containerDiskImages() {
        QCOMPARE(CleanupRunner::containerDiskImages(), std::vector<std::string>{".docker/desktop/vms"});
    }

    // Titles match exactly, case included, and are not the enumerator names: Tab::files is titled
    // "Large files", so "Files" finds nothing.
    void tabsAndLevels() {
        QCOMPARE(Tabs::fromTitle("Large files"), std::optional<Tab>(Tab::files));
        QCOMPARE(Tabs::fromTitle("Overview"), std::optional<Tab>(Tab::overview));
        QVERIFY(!Tabs::fromTitle("overview"));
        QVERIFY(!Tabs::fromTitle("Files"));
        // The round trip also catches two tabs sharing a title, since one of them would come back
        // as the other.
        for (Tab tab : Tabs::all) QCOMPARE(Tabs::fromTitle(Tabs::title(tab)), std::optional<Tab>(tab));

        QVERIFY(SpaceLevel::ok < SpaceLevel::low && SpaceLevel::low < SpaceLevel::critical);
    }

    // Holders of the pointer see a value set through any other holder. The last check compares
    // pointers, not values: a new flag is a different flag whatever it holds.
    void cancelFlagIsSharedByIdentity() {
        auto flag = std::make_shared<CancelFlag>();
        CancelFlagRef sameScan = flag;
        QVERIFY(!sameScan->value());
        flag->set(true);
        QVERIFY(sameScan->value());
        QVERIFY(std::make_shared<CancelFlag>() != flag);
    }

    void noUpdateServiceWithoutAProvider() {
        // The services library installs the provider; the model alone offers no updates.
        QVERIFY(Updates::shared() == nullptr);
    }
};

// Runs under a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(AppModelStateTest)
#include "app_model_state_test.moc"
