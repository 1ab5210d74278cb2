// The low-space warnings the whole way: the model's warnings through the shell's notifier to a
// notification server on the private session bus. Each warning replaces the one before
// (replaces_id), goes (CloseNotification) as soon as its level no longer holds, and goes when
// the program does; a click comes back to the model.

#include <QDBusConnection>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/model/navigation.h"
#include "app/model/space_watch.h"
#include "app/shell/desktop_notifier.h"
#include "model/model_harness.h"
#include "platform/desktop/notifications.h"
#include "support/fake_notification_server.h"

using namespace marrowfen;
using marrowfen::testing::FakeNotificationServer;
using marrowfen::testing::ModelHarness;

namespace {

constexpr int64_t GB = 1'000'000'000;
const QString low = QStringLiteral("Disk space is running low");
const QString critical = QStringLiteral("Your disk is almost full");

// A model whose warnings go to the bus; the warning threshold is the default 20 GB.
struct BusRig {
    std::shared_ptr<Notifier> notifier = std::make_shared<DesktopNotifier>(
        std::make_unique<Desktop::DBusNotifier>(QStringLiteral("Marrowfen"), QStringLiteral("app.marrowfen.Marrowfen")));
    ModelHarness h{std::nullopt, [this](ModelServices& s) {
                       s.notifier = notifier;
                       s.changeHistory = nullptr;
                       s.followScanRoot = nullptr;
                   }};
    void read(int64_t free) {
        h.reading = VolumeStatus{"data", 500 * GB, free};
        h.model->space()->refreshVolume();
    }
};

}  // namespace

class DesktopNotifierTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeNotificationServer> server;

    // Waits for the next Notify to reach the server and for its id to come back.
    const FakeNotificationServer::Notification* nextNotify(qsizetype before) {
        if (!QTest::qWaitFor([&] { return server->received.size() > before; }, 5000)) return nullptr;
        QTest::qWait(50);
        return &server->received.last();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
        server = std::make_unique<FakeNotificationServer>();
        QVERIFY2(server->start(), "a notification server already owns the name on this bus");
    }

    void cleanup() { server.reset(); }

    // Low, then critical in its place, then back to low: the critical one is closed.
    void criticalReplacesLowAndIsClosedWhenNoLongerCritical() {
        BusRig rig;
        rig.read(19 * GB);
        auto* first = nextNotify(0);
        QVERIFY(first);
        QCOMPARE(first->summary, low);
        QCOMPARE(first->replacesId, 0u);
        const uint id = first->id;

        rig.h.clock->advance(3600);
        rig.read(9 * GB);
        auto* second = nextNotify(1);
        QVERIFY(second);
        QCOMPARE(second->summary, critical);
        QCOMPARE(second->replacesId, id);
        QCOMPARE(second->hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));
        QCOMPARE(server->shown.size(), 1);  // replaced, not stacked

        rig.read(15 * GB);  // low again: "almost full" no longer holds
        QTRY_COMPARE(server->closed, QList<uint>{id});
        QVERIFY(server->shown.isEmpty());
        QCOMPARE(server->received.size(), 2);
    }

    // Low, then ok: the low one is closed; a later low one is a new notification.
    void lowIsClosedWhenOk() {
        BusRig rig;
        rig.read(19 * GB);
        auto* first = nextNotify(0);
        QVERIFY(first);
        QCOMPARE(first->summary, low);
        const uint id = first->id;
        rig.read(12 * GB);  // still low: it stays
        QTest::qWait(100);
        QVERIFY(server->closed.isEmpty());
        rig.read(25 * GB);
        QTRY_COMPARE(server->closed, QList<uint>{id});
        QVERIFY(server->shown.isEmpty());

        rig.h.clock->advance(60);
        rig.read(19 * GB);  // it rose past the margin before: a new warning at once
        auto* again = nextNotify(1);
        QVERIFY(again);
        QCOMPARE(again->replacesId, 0u);
    }

    // Quitting with a warning up takes it down.
    void quittingClosesTheWarning() {
        auto rig = std::make_unique<BusRig>();
        rig->read(9 * GB);
        auto* got = nextNotify(0);
        QVERIFY(got);
        const uint id = got->id;
        rig.reset();
        QTRY_COMPARE(server->closed, QList<uint>{id});
        QVERIFY(server->shown.isEmpty());
    }

    // A click on the warning shows the user interface on the Overview.
    void aClickComesBack() {
        BusRig rig;
        AppModel& m = *rig.h.model;
        rig.read(19 * GB);
        auto* got = nextNotify(0);
        QVERIFY(got);
        QCOMPARE(got->body, QStringLiteral("Only 19 GB left on data. Click to see what's using space."));
        m.space()->refreshNotificationStatus();
        QTest::qWait(100);
        QVERIFY(m.space()->notificationsAllowed());

        m.navigation()->setTab(Tab::developer);
        QSignalSpy shows(&m, &AppModel::userInterfaceRequested);
        server->invokeAction(got->id, QStringLiteral("default"));
        QTRY_COMPARE(shows.size(), 1);
        QCOMPARE(m.navigation()->tab(), Tab::overview);

        server->stop();
        m.space()->refreshNotificationStatus();
        QTRY_VERIFY(!m.space()->notificationsAllowed());
        m.space()->sendTestNotification();  // nobody listens: nothing breaks
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "desktop_notifier_test.moc"
