// Low-space warnings: thresholds, repeats and hysteresis on a fake clock, the texts, the
// rescan after a warning, the notification permission and clicks.

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <limits>
#include <vector>

#include "model_harness.h"
#include "app/model/notifier.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;
using marrowfen::testing::settle;

namespace {

// Drives the model's free-space warnings with readings and a clock that the tests set by hand. A
// reading enters through `WarningHarness::read`, which refreshes the model's space watcher; the
// tests then check the posted title and text, the remembered warning, or the rescan it started.
// Posts land in `FakeNotifier` instead of on the desktop. Time moves for the model when a test
// advances the fake clock, so twelve-hour waits cost nothing. Permission answers and scans finish
// through the event loop, so those tests wait before they judge the outcome.
constexpr int64_t GB = 1'000'000'000;
constexpr double hour = 3600;

// Records what the model posts and answers permission questions as told; keeps what is on
// screen as a notification server would, a tagged post replacing the one before it.
class FakeNotifier final : public Notifier {
public:
    QList<NotificationContent> posted;
    QStringList tags;                          // the tag of each post
    QMap<QString, NotificationContent> up;     // on screen, by tag
    int withdrawals = 0;
    // Read when a query's timer fires, not when the query is made. Changing it tells the model
    // nothing until another status query is answered.
    bool allowed = true;
    int permissionRequests = 0;
    int statusQueries = 0;

    void post(const NotificationContent& content, const QString& tag) override {
        posted.append(content);
        tags.append(tag);
        if (!tag.isEmpty()) up.insert(tag, content);
    }
    void withdraw(const QString& tag) override {
        ++withdrawals;
        up.remove(tag);
    }
    // The title of the low-space warning on screen; empty for none.
    QString warningUp() const { return up.value(QLatin1String(SpaceWatch::warningTag)).title; }
    void requestPermission(QObject* context, std::function<void()> done) override {
        ++permissionRequests;
        QTimer::singleShot(0, context, std::move(done));
    }
    void queryAllowed(QObject* context, std::function<void(bool)> done) override {
        ++statusQueries;
        QTimer::singleShot(0, context, [this, done = std::move(done)] { done(allowed); });
    }
};

// An aggregate filled by position in the data rows. An empty `posted` means that the reading must
// stay silent.
struct Step {
    double after = 0;   // seconds since the previous step
    int64_t free = 0;   // the reading
    QString posted;     // title expected, empty for none
};

const QString low = QStringLiteral("Disk space is running low");
const QString critical = QStringLiteral("Your disk is almost full");

// A harness whose model posts to `notifier` (null: the program has no identity to post under).
struct WarningHarness {
    // Shared with the model and declared before `h`, so it is set before the harness is built and
    // stays alive for the checks.
    std::shared_ptr<FakeNotifier> notifier;
    ModelHarness h;
    explicit WarningHarness(std::shared_ptr<FakeNotifier> n = std::make_shared<FakeNotifier>())
        : notifier(n), h(std::nullopt, [n](ModelServices& s) {
              s.notifier = n;
              s.changeHistory = nullptr;
              s.followScanRoot = nullptr;
          }) {}
    AppModel& model() { return *h.model; }
    // The reading has to be replaced before the refresh, which picks it up. The volume name "data"
    // reappears in the warning text, and the total stays at 500 GB so that free space is the one
    // thing that varies.
    void read(int64_t free) {
        h.reading = VolumeStatus{"data", 500 * GB, free};
        h.model->space()->refreshVolume();
    }
};

}  // namespace

// Lets Qt Test store step lists in a data column. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Step>)

class AppModelWarningsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The fixed locale keeps texts such as "8.1 GB"
    // independent of the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void levelsRepeatsAndHysteresis_data() {
        QTest::addColumn<std::vector<Step>>("steps");
        const double repeat = 43'200;
        // The warning comes at 60 s. The fourth reading is at 43,199 s, 43,139 s after it and
        // still silent; the fifth is at 43,260 s, exactly 43,200 s after it, so the wait is
        // inclusive.
        QTest::addRow("low once, again after twelve hours")
            << std::vector<Step>{{0, 25 * GB, ""}, {60, 19 * GB, low}, {60, 19 * GB, ""},
                                 {repeat - 121, 19 * GB, ""}, {61, 19 * GB, low}};
        // A worse level does not wait for the repeat time: critical follows low after one hour.
        // The same level a minute later is a repeat and stays silent.
        QTest::addRow("low then critical at once")
            << std::vector<Step>{{0, 19 * GB, low}, {hour, 9 * GB, critical}, {60, 9 * GB, ""}};
        // Easing from critical to low counts as a repeat, so low is due 43,200 s after the
        // critical warning. That post makes low the last level, which is why 9 GB an hour later
        // warns at once.
        QTest::addRow("critical back to low: nothing until twelve hours")
            << std::vector<Step>{{0, 9 * GB, critical}, {hour, 15 * GB, ""}, {repeat - hour, 15 * GB, low},
                                 {hour, 9 * GB, critical}};
        // 22 GB is the last reading still inside the margin. Free space hovering around 20 GB
        // therefore does not set off a new warning on each dip.
        QTest::addRow("within the margin the last warning stays")
            << std::vector<Step>{{0, 19 * GB, low}, {60, 21 * GB, ""}, {60, 19 * GB, ""},
                                 {60, 22 * GB, ""}, {60, 19 * GB, ""}};
        // One byte above 22 GB drops the last warning, so the next dip counts as a first one, just
        // 120 s after the earlier post.
        QTest::addRow("above the margin the next drop warns at once")
            << std::vector<Step>{{0, 19 * GB, low}, {60, 22 * GB + 1, ""}, {60, 19 * GB, low}};
        // 10 GB exactly is still low, which was already warned about, so it is silent; one byte
        // less is critical and posts.
        QTest::addRow("boundaries: exactly the threshold is ok, one byte less is low")
            << std::vector<Step>{{0, 20 * GB, ""}, {60, 20 * GB - 1, low}, {60, 10 * GB, ""}, {60, 10 * GB - 1, critical}};
    }

    void levelsRepeatsAndHysteresis() {
        QFETCH(std::vector<Step>, steps);
        WarningHarness w;
        int index = 0;
        for (const Step& step : steps) {
            w.h.clock->advance(step.after);
            // Without this count, a title posted in an earlier step would be taken for this
            // step's.
            const auto before = w.notifier->posted.size();
            w.read(step.free);
            const QString got = w.notifier->posted.size() > before ? w.notifier->posted.last().title : QString();
            QVERIFY2(got == step.posted, qPrintable(QStringLiteral("step %1: got \"%2\"").arg(index).arg(got)));
            if (!step.posted.isEmpty()) {
                QVERIFY(w.model().space()->lastWarning());
                // A repeat must renew the date as well, since the next twelve hours count from the
                // latest warning.
                QCOMPARE(w.model().space()->lastWarning()->date, w.h.clock->now());
                QCOMPARE(w.model().space()->lastWarning()->level, step.posted == critical ? SpaceLevel::critical : SpaceLevel::low);
                // Only the almost-full warning asks for critical urgency.
                QCOMPARE(w.notifier->posted.last().critical, step.posted == critical);
            }
            ++index;
        }
    }

    // A warning takes the place of the one before (never two up at once) and goes as soon as
    // its level no longer holds: the almost-full one above half the threshold, the low one above
    // the threshold. The threshold is 20 GB.
    void theWarningOnScreenFollowsTheLevel_data() {
        QTest::addColumn<std::vector<Step>>("steps");  // `posted` here: what is up after the step
        QTest::addRow("low, then ok: withdrawn")
            << std::vector<Step>{{0, 19 * GB, low}, {60, 15 * GB, low}, {60, 20 * GB, ""}};
        QTest::addRow("critical, then low: withdrawn, no low one within twelve hours")
            << std::vector<Step>{{0, 9 * GB, critical}, {60, 10 * GB - 1, critical}, {60, 10 * GB, ""},
                                 {60, 19 * GB, ""}};
        QTest::addRow("critical, then ok: withdrawn")
            << std::vector<Step>{{0, 9 * GB, critical}, {60, 30 * GB, ""}};
        QTest::addRow("low, then critical: replaced")
            << std::vector<Step>{{0, 19 * GB, low}, {hour, 9 * GB, critical}, {60, 25 * GB, ""}};
        QTest::addRow("low again after twelve hours: replaced, not stacked")
            << std::vector<Step>{{0, 19 * GB, low}, {43'200, 19 * GB, low}, {60, 21 * GB, ""}};
    }

    void theWarningOnScreenFollowsTheLevel() {
        QFETCH(std::vector<Step>, steps);
        WarningHarness w;
        int index = 0;
        for (const Step& step : steps) {
            w.h.clock->advance(step.after);
            w.read(step.free);
            QVERIFY2(w.notifier->warningUp() == step.posted,
                     qPrintable(QStringLiteral("step %1: up \"%2\"").arg(index).arg(w.notifier->warningUp())));
            ++index;
        }
        // Every warning went under the one tag; a withdrawal is asked once per warning shown.
        for (const QString& tag : std::as_const(w.notifier->tags)) QCOMPARE(tag, QString(SpaceWatch::warningTag));
        QCOMPARE(w.notifier->withdrawals, 1);
    }

    // The threshold moving below the free space is a recovery too, heard by the model itself;
    // and a program that quits takes its warning with it.
    void aLowerThresholdAndQuittingWithdrawTheWarning() {
        WarningHarness w;
        w.read(19 * GB);
        QCOMPARE(w.notifier->warningUp(), low);
        w.model().prefs()->setWarningThresholdGB(10);
        settle();  // nobody calls preferencesChanged: the model's own observation does
        QCOMPARE(w.notifier->warningUp(), QString());

        w.read(4 * GB);  // below half the new threshold
        QCOMPARE(w.notifier->warningUp(), critical);
        const int withdrawals = w.notifier->withdrawals;
        w.h.model.reset();
        QCOMPARE(w.notifier->warningUp(), QString());
        QCOMPARE(w.notifier->withdrawals, withdrawals + 1);

        // Nothing up at quitting: nothing asked.
        WarningHarness quiet;
        quiet.read(25 * GB);
        quiet.h.model.reset();
        QCOMPARE(quiet.notifier->withdrawals, 0);
    }

    // Checks the remembered warning itself, where the step rows see its effect on posts. The clock
    // stands still, so elapsed time cannot be what clears it.
    void marginForgetsOnlyAboveIt() {
        WarningHarness w;
        w.read(19 * GB);
        w.read(22 * GB);
        QVERIFY(w.model().space()->lastWarning());
        w.read(22 * GB + 1);
        QVERIFY(!w.model().space()->lastWarning());
    }

    void warningTexts_data() {
        QTest::addColumn<bool>("withGrowth");
        QTest::addColumn<QString>("body");
        QTest::addRow("with what grew")
            << true << "Only 8.1 GB left on data. ~/Downloads grew by 3.2 GB recently. Click to see what's using space.";
        QTest::addRow("nothing grew")
            << false << "Only 8.1 GB left on data. Click to see what's using space.";
    }

    void warningTexts() {
        QFETCH(bool, withGrowth);
        QFETCH(QString, body);
        WarningHarness w;
        if (withGrowth) {
            // Assigned before the reading, because the text is put together when the warning is
            // posted. The path lies in the harness's home, so it shows as ~/Downloads.
            Growth growth;
            growth.path = w.h.home + "/Downloads";
            growth.delta = 3'200'000'000;
            growth.size = 9 * GB;
            growth.isDirectory = true;
            w.model().lists()->growth()->assign({growth});
        }
        // 8.1 GB is under the 10 GB critical limit, hence the almost-full title in both rows.
        w.read(8'100'000'000);
        QCOMPARE(w.notifier->posted.size(), 1);
        QCOMPARE(w.notifier->posted[0].title, critical);
        QCOMPARE(w.notifier->posted[0].body, body);
        QVERIFY(w.notifier->posted[0].sound);
    }

    // Names in a warning show as the program shows names: here marked, in the program with
    // their control characters made visible.
    void namesInWarningsShowAsTheProgramShowsThem() {
        auto notifier = std::make_shared<FakeNotifier>();
        ModelHarness h(std::nullopt, [notifier](ModelServices& s) {
            s.notifier = notifier;
            s.changeHistory = nullptr;
            s.followScanRoot = nullptr;
            s.shownName = [](const QString& name) { return QStringLiteral("[%1]").arg(name); };
        });
        Growth growth;
        growth.path = h.home + "/line\nbreak";
        growth.delta = 3'200'000'000;
        growth.size = 9 * GB;
        growth.isDirectory = true;
        h.model->lists()->growth()->assign({growth});
        h.reading = VolumeStatus{"da\u202Eta", 500 * GB, 8'100'000'000};
        h.model->space()->refreshVolume();
        QCOMPARE(notifier->posted.size(), 1);
        QCOMPARE(notifier->posted[0].body,
                 QStringLiteral("Only 8.1 GB left on [da\u202Eta]. [~/line\nbreak] grew by 3.2 GB recently. "
                                "Click to see what's using space."));
    }

    // No reading is made: the test message depends on the setting alone, quotes its 35 GB and,
    // unlike a real warning, is silent.
    void testNotification() {
        WarningHarness w;
        w.model().prefs()->setWarningThresholdGB(35);
        w.model().space()->sendTestNotification();
        QCOMPARE(w.notifier->posted.size(), 1);
        QCOMPARE(w.notifier->posted[0].title, QStringLiteral("Marrowfen notifications work"));
        QCOMPARE(w.notifier->posted[0].body, QStringLiteral("You'll be warned when free space drops below 35 GB."));
        QVERIFY(!w.notifier->posted[0].sound);
    }

    void rescanAfterAWarning_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<double>("ageHours");  // negative: no snapshot
        QTest::addColumn<bool>("otherRoot");
        QTest::addColumn<bool>("scans");
        QTest::addRow("no snapshot yet") << true << true << -1.0 << false << true;
        QTest::addRow("older than an hour") << true << true << 2.0 << false << true;
        // At 0.1 hours the snapshot is fresh enough, so its root "/" in place of the home folder
        // is the sole reason to scan.
        QTest::addRow("of the other scope's root") << true << true << 0.1 << true << true;
        QTest::addRow("less than an hour old") << true << true << 0.5 << false << false;
        QTest::addRow("history still loading") << true << false << -1.0 << false << false;
        QTest::addRow("not started") << false << true << -1.0 << false << false;
    }

    void rescanAfterAWarning() {
        QFETCH(bool, started);
        QFETCH(bool, loaded);
        QFETCH(double, ageHours);
        QFETCH(bool, otherRoot);
        QFETCH(bool, scans);
        WarningHarness w;
        AppModel& m = w.model();
        m.prefs()->setHasStarted(started);
        if (loaded) marrowfen::testing::loadEmptyHistory(m);
        // The snapshot is dated back from the fake clock: an age of 2.0 gives 7,200 s before now.
        if (ageHours >= 0)
            marrowfen::testing::install(m, snapshotOf(folder(otherRoot ? "/" : w.h.home, {file("a", 30'000'000)}),
                                          w.h.clock->now().adding(-ageHours * hour)));
        w.read(19 * GB);
        QCOMPARE(w.notifier->posted.size(), 1);  // posted whatever the rescan rule says
        QCOMPARE(bool(m.scanning()->progress()), scans);
        // Waits for the scan to end, so that the second half starts with none running and its last
        // check means something.
        if (scans) QTRY_VERIFY_WITH_TIMEOUT(!m.scanning()->progress(), 20000);
        settle();

        // A reading that posts nothing starts nothing either.
        m.prefs()->setHasStarted(true);
        marrowfen::testing::loadEmptyHistory(m);
        marrowfen::testing::clearSnapshot(m);
        // Started, loaded and without a snapshot, the model would now rescan after a warning. The
        // clock has not moved since the first one, so this reading posts nothing.
        w.read(19 * GB);
        QVERIFY(!m.scanning()->progress());
    }

    // The setting is stored unchecked; a byte value beyond 64 bits must stay well defined.
    void thresholdsBeyondSixtyFourBits_data() {
        QTest::addColumn<qint64>("thresholdGB");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<int>("level");
        QTest::addRow("largest") << std::numeric_limits<qint64>::max() << qint64(100 * GB) << 2;
        // 9,223,372,037 GB is 145,224,193 bytes more than a signed 64-bit integer holds. It has to
        // act as a huge threshold, leaving 100 GB far below it, not wrap to a negative one.
        QTest::addRow("just too large") << qint64(9'223'372'037) << qint64(100 * GB) << 2;
        // The threshold in bytes fits with 854,775,807 to spare, so adding a margin larger than
        // that would overflow.
        QTest::addRow("fits, margin does not") << qint64(9'223'372'036) << std::numeric_limits<qint64>::max() << 0;
        QTest::addRow("most negative") << std::numeric_limits<qint64>::min() << qint64(0) << 0;
    }

    void thresholdsBeyondSixtyFourBits() {
        QFETCH(qint64, thresholdGB);
        QFETCH(qint64, free);
        QFETCH(int, level);
        WarningHarness w;
        w.read(19 * GB);  // a warning to keep or forget
        w.model().prefs()->setWarningThresholdGB(thresholdGB);
        w.read(free);
        QCOMPARE(int(w.model().space()->level()), level);
        // A level other than 0 must come with a warning. At level 0 both outcomes pass, as the
        // margin decides whether the old one is kept.
        QVERIFY(w.model().space()->lastWarning().has_value() || level == 0);
    }

    void noNotifierMeansNothingIsAskedOrPosted() {
        WarningHarness w(nullptr);
        AppModel& m = w.model();
        QSignalSpy allowed(m.space(), &SpaceWatch::notificationsAllowedChanged);
        m.space()->requestNotificationPermission();
        m.space()->refreshNotificationStatus();
        m.space()->sendTestNotification();
        m.prefs()->setHasStarted(true);
        marrowfen::testing::loadEmptyHistory(m);
        w.read(19 * GB);
        // Gives queued callbacks a chance to run, so a late change of the permission state would
        // show up in the checks below.
        settle();
        QVERIFY(m.space()->notificationsAllowed());
        QCOMPARE(allowed.size(), 0);
        QVERIFY(m.space()->lastWarning());  // still decided
        QVERIFY(m.scanning()->progress());  // and the rescan still runs
        QTRY_VERIFY_WITH_TIMEOUT(!m.scanning()->progress(), 20000);
        settle();
    }

    void permissionAndStatusFollowTheNotifier() {
        WarningHarness w;
        AppModel& m = w.model();
        QSignalSpy allowed(m.space(), &SpaceWatch::notificationsAllowedChanged);
        w.notifier->allowed = false;
        m.space()->requestNotificationPermission();
        // The answer takes two turns of the event loop, one for the request and one for the status
        // query that follows it.
        QTRY_VERIFY(!m.space()->notificationsAllowed());
        QCOMPARE(w.notifier->permissionRequests, 1);
        QCOMPARE(w.notifier->statusQueries, 1);  // the request is followed by a status read
        m.space()->refreshNotificationStatus();
        QTRY_COMPARE(w.notifier->statusQueries, 2);
        settle();
        QCOMPARE(allowed.size(), 1);  // unchanged answers notify nobody
        w.notifier->allowed = true;
        m.space()->refreshNotificationStatus();
        QTRY_VERIFY(m.space()->notificationsAllowed());
        // Warnings go out whatever the status says.
        w.notifier->allowed = false;
        w.read(19 * GB);
        QCOMPARE(w.notifier->posted.size(), 1);
    }

    void clickShowsTheOverview() {
        WarningHarness w;
        AppModel& m = w.model();
        m.navigation()->setTab(Tab::files);
        // Created after the switch to the Files tab, so that the switch is not counted.
        QSignalSpy tabs(m.navigation(), &Navigation::tabChanged);
        QSignalSpy shows(&m, &AppModel::userInterfaceRequested);
        emit w.notifier->clicked();
        QCOMPARE(m.navigation()->tab(), Tab::overview);
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(shows.size(), 1);
        emit w.notifier->clicked();  // already on the Overview: only the window comes forward
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(shows.size(), 2);
    }
};

QTEST_GUILESS_MAIN(AppModelWarningsTest)
#include "app_model_warnings_test.moc"
