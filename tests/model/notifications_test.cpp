// The D-Bus notifier against a recording server on the private session bus, alone and under
// the model. Only this test owns the notification service's name, so parallel tests don't meet.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include "model_harness.h"
#include "platform/desktop/notifications.h"
#include "fake_notification_server.h"

using marrowfen::Desktop::DBusNotifier;
using marrowfen::Desktop::Notifier;
using marrowfen::testing::FakeNotificationServer;
using namespace marrowfen;
using marrowfen::testing::ModelHarness;

// Qt Test calls init and cleanup around every test function and data row, so a test may stop the
// server or change its capabilities without affecting the next one.
class NotificationsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeNotificationServer> server;

    // Posts one notification and waits until the server has it.
    const FakeNotificationServer::Notification* postOne(DBusNotifier& notifier, const Notifier::Content& content) {
        // The server keeps what it received earlier in the same test, so the wait is for growth
        // beyond this count, not for a non-empty list.
        const auto before = server->received.size();
        notifier.post(content);
        if (!QTest::qWaitFor([&] { return server->received.size() > before; }, 5000)) return nullptr;
        // Points into the server's own list. Read it, or copy what is needed, before the next
        // post, which may move the elements.
        return &server->received.last();
    }

    // Turns the asynchronous answer into a return value by running the event loop. An empty
    // optional means no answer came within five seconds, which is kept apart from a plain "no".
    static std::optional<bool> allowed(Notifier& notifier, QObject* context) {
        std::optional<bool> answer;
        notifier.queryAllowed(context, [&](bool value) { answer = value; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
        return answer;
    }

private slots:
    void init() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
        server = std::make_unique<FakeNotificationServer>();
        QVERIFY2(server->start(), "a notification server already owns the name on this bus");
    }

    void cleanup() { server.reset(); }

    void postReachesServerWithTextsActionAndSound() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        auto* got = postOne(notifier, {QStringLiteral("Disk space is running low"),
                                       QStringLiteral("Only 19 GB left on root."), true});
        QVERIFY(got);
        QCOMPARE(got->appName, QStringLiteral("Marrowfen"));
        QCOMPARE(got->summary, QStringLiteral("Disk space is running low"));
        QCOMPARE(got->body, QStringLiteral("Only 19 GB left on root."));
        // The list alternates action keys and labels, so one action takes two entries. The key
        // "default" stands for a click on the notification itself.
        QVERIFY(got->actions.size() >= 2);
        QCOMPARE(got->actions.first(), QStringLiteral("default"));
        QVERIFY(got->hints.contains(QStringLiteral("sound-name")));
        QVERIFY(!got->hints.contains(QStringLiteral("suppress-sound")));

        // With the sound flag off, leaving out the sound name is not enough: a server may play a
        // sound of its own, so the suppress hint must be sent too.
        got = postOne(notifier, {QStringLiteral("Marrowfen notifications work"), QStringLiteral("x"), false});
        QVERIFY(got);
        QVERIFY(!got->hints.contains(QStringLiteral("sound-name")));
        QCOMPARE(got->hints.value(QStringLiteral("suppress-sound")).toBool(), true);
    }

    // The installed icon's name and the desktop entry go with every notification; only the
    // almost-full warning is critical.
    void iconAndUrgency() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"), QStringLiteral("app.marrowfen.Marrowfen"));
        auto* got = postOne(notifier, {QStringLiteral("Your disk is almost full"), QStringLiteral("b"), true, true});
        QVERIFY(got);
        QCOMPARE(got->appIcon, QStringLiteral("app.marrowfen.Marrowfen"));
        QCOMPARE(got->hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("app.marrowfen.Marrowfen"));
        // The notification protocol defines urgency as a byte. An int with the same value would
        // travel as another D-Bus type, so the type is checked before the number.
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));

        // Only the last flag matters for urgency here: the sound flag stays on while the expected
        // value drops from 2, critical, to 1, normal.
        got = postOne(notifier, {QStringLiteral("Disk space is running low"), QStringLiteral("b"), true, false});
        QVERIFY(got);
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(1));

        // Built without a desktop entry name, the notifier must leave the hint out altogether
        // rather than send an empty one.
        DBusNotifier anonymous(QStringLiteral("Marrowfen"));
        got = postOne(anonymous, {QStringLiteral("t"), QStringLiteral("b"), false});
        QVERIFY(got);
        QVERIFY(got->appIcon.isEmpty());
        QVERIFY(!got->hints.contains(QStringLiteral("desktop-entry")));
    }

    void bodyIsEscapedOnlyForServersThatReadMarkup_data() {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain-text server") << false << QStringLiteral("~/a<b>&c grew");
        // The ampersand has to be replaced first. Otherwise the one in a freshly written "&lt;"
        // would be escaped again and come out as "&amp;lt;".
        QTest::addRow("markup server") << true << QStringLiteral("~/a&lt;b&gt;&amp;c grew");
    }

    void bodyIsEscapedOnlyForServersThatReadMarkup() {
        QFETCH(bool, markup);
        QFETCH(QString, expected);
        // Set before the notifier exists, so that it finds the capability whenever it asks the
        // server.
        if (markup) server->capabilities << QStringLiteral("body-markup");
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        auto* got = postOne(notifier, {QStringLiteral("t"), QStringLiteral("~/a<b>&c grew"), false});
        QVERIFY(got);
        QCOMPARE(got->body, expected);
    }

    void allowedWhenServerAnswersDeniedWithout() {
        QObject context;
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        QCOMPARE(allowed(notifier, &context), std::optional<bool>(true));

        server->stop();
        // The same notifier answered yes a moment ago, so this fails if it keeps that answer
        // instead of asking again.
        QCOMPARE(allowed(notifier, &context), std::optional<bool>(false));
        // Posting with no server must be harmless.
        notifier.post({QStringLiteral("t"), QStringLiteral("b"), true});
        QTest::qWait(50);

        // A connection object made from an unknown name is simply not connected. The query must
        // still call back with false rather than leave the caller waiting.
        DBusNotifier offline(QStringLiteral("Marrowfen"), {}, QDBusConnection(QStringLiteral("no-such-connection")));
        QCOMPARE(allowed(offline, &context), std::optional<bool>(false));
        offline.post({QStringLiteral("t"), QStringLiteral("b"), true});
    }

    void answerIsDroppedWhenContextIsGone() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        bool called = false;
        bool permissionCalled = false;
        {
            // The context dies before the event loop runs again, so both answers are still pending
            // at that point and have to be dropped.
            QObject context;
            notifier.queryAllowed(&context, [&](bool) { called = true; });
            notifier.requestPermission(&context, [&] { permissionCalled = true; });
        }
        QTest::qWait(200);
        QVERIFY(!called);
        QVERIFY(!permissionCalled);

        QObject context;
        // The same call with a living context does get its answer, which shows that the silence
        // above came from the dead context.
        notifier.requestPermission(&context, [&] { permissionCalled = true; });
        QVERIFY(!permissionCalled);  // never from inside the call
        QTRY_VERIFY(permissionCalled);
    }

    void clickOnOwnNotificationOnly() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        QSignalSpy clicks(&notifier, &Notifier::clicked);
        auto* got = postOne(notifier, {QStringLiteral("t"), QStringLiteral("b"), false});
        QVERIFY(got);
        const uint id = got->id;
        // The reply carrying the id may still be on its way.
        QTest::qWait(50);

        server->invokeAction(id + 100, QStringLiteral("default"));  // not ours
        server->invokeAction(id, QStringLiteral("other"));          // not a click
        {
            // Someone else on the bus claiming to be the server.
            const QString name = QStringLiteral("impostor");
            // A second connection has its own unique name on the bus. Path, interface, signal name
            // and id all match a real click, so the sender is the one thing left to tell them
            // apart.
            auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            auto signal = QDBusMessage::createSignal(FakeNotificationServer::objectPath,
                                                     FakeNotificationServer::interface,
                                                     QStringLiteral("ActionInvoked"));
            signal << id << QStringLiteral("default");
            impostor.send(signal);
            // Gives the signal time to arrive before the connection goes away. Without the wait
            // the zero count below could pass just because nothing was delivered yet.
            QTest::qWait(100);
            QDBusConnection::disconnectFromBus(name);
        }
        QCOMPARE(clicks.size(), 0);

        server->invokeAction(id, QStringLiteral("default"));
        QTRY_COMPARE(clicks.size(), 1);

        // Once the server reports the notification closed, its id must be forgotten. The same
        // action that counted as a click above then leaves the count at 1.
        server->close(id);
        QTest::qWait(50);
        server->invokeAction(id, QStringLiteral("default"));
        QTest::qWait(100);
        QCOMPARE(clicks.size(), 1);
    }
    // The whole way: a warning reaches a notification server on the bus, its click comes back.
    void warningReachesTheServerAndItsClickComesBack() {
        FakeNotificationServer& bus = *server;
        // The expected body is fixed English text with a formatted number, so the default locale
        // is pinned instead of following the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto notifier = std::make_shared<DBusNotifier>(QStringLiteral("Marrowfen"));
        // The harness runs this callback before it builds the model, which is the last moment at
        // which services can be replaced.
        ModelHarness h(std::nullopt, [notifier](ModelServices& s) {
            s.notifier = notifier;
            s.changeHistory = nullptr;
            s.followScanRoot = nullptr;
        });
        AppModel& m = *h.model;
        // 19 GB free is just below the default warning threshold of 20 GB. The harness hands this
        // reading out on the next volume read, so it must be set before refreshVolume.
        h.reading = VolumeStatus{"data", 500'000'000'000, 19'000'000'000};
        m.space()->refreshVolume();
        QTRY_COMPARE(bus.received.size(), 1);
        QCOMPARE(bus.received[0].summary, QStringLiteral("Disk space is running low"));
        QCOMPARE(bus.received[0].body, QStringLiteral("Only 19 GB left on data. Click to see what's using space."));

        m.space()->refreshNotificationStatus();
        QTest::qWait(100);
        QVERIFY(m.space()->notificationsAllowed());

        // Leaves the overview first. Otherwise the tab check after the click would pass without
        // the click having done anything.
        m.navigation()->setTab(Tab::developer);
        QSignalSpy shows(&m, &AppModel::userInterfaceRequested);
        QTest::qWait(50);  // the id of the posted notification comes back with the reply
        bus.invokeAction(bus.received[0].id, QStringLiteral("default"));
        QTRY_COMPARE(shows.size(), 1);
        QCOMPARE(m.navigation()->tab(), Tab::overview);

        bus.stop();
        // The answer arrives asynchronously, so the old "allowed" state can still be seen right
        // after this call and the check has to retry.
        m.space()->refreshNotificationStatus();
        QTRY_VERIFY(!m.space()->notificationsAllowed());
        m.space()->sendTestNotification();  // nobody listens: nothing breaks
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(NotificationsTest)
#include "notifications_test.moc"
