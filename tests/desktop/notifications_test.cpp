// The D-Bus notifier against a recording server on the private session bus. Each test runs on
// a bus of its own, so no other test meets this server.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include "platform/desktop/notifications.h"
#include "support/fake_notification_server.h"

using marrowfen::Desktop::DBusNotifier;
using marrowfen::Desktop::Notifier;
using marrowfen::testing::FakeNotificationServer;
using namespace marrowfen;

// Drives a DBusNotifier over the session bus and compares what it sent with what the fake server
// stored in received, shown and closed. init() starts a fresh server for a test and cleanup()
// drops it, while the notifiers are locals of the tests. Posts that a test wants to look at go
// through postTagged(), which serves the event loop until the message lands. The id of a
// notification comes back in a later reply, so tests that click, replace or withdraw wait briefly
// for it first. That something does not happen is checked by waiting a fixed time and looking
// again.
class NotificationsTest : public QObject {
    Q_OBJECT

private:
    // Null outside a test: init() makes it and cleanup() resets it.
    std::unique_ptr<FakeNotificationServer> server;

    // Posts one notification and waits until the server has it.
    const FakeNotificationServer::Notification* postOne(DBusNotifier& notifier, const Notifier::Content& content) {
        // An empty tag stands for an untagged post.
        return postTagged(notifier, content, QString());
    }
    // Returns null when nothing arrives within 5 seconds. The pointer leads into server->received,
    // so a test copies the id out of it before posting again, as the list may move its elements
    // when it grows.
    const FakeNotificationServer::Notification* postTagged(DBusNotifier& notifier, const Notifier::Content& content,
                                                           const QString& tag) {
        // Taken before the post, so that a message left from an earlier post in the same test does
        // not end the wait.
        const auto before = server->received.size();
        notifier.post(content, tag);
        // qWaitFor serves the event loop while it polls, which lets D-Bus traffic and replies be
        // handled on this thread.
        if (!QTest::qWaitFor([&] { return server->received.size() > before; }, 5000)) return nullptr;
        return &server->received.last();
    }

    // Turns the callback into a return value. It stays nullopt if no answer comes in 5 seconds, so
    // a comparison with true or with false fails on a missing answer too.
    static std::optional<bool> allowed(Notifier& notifier, QObject* context) {
        std::optional<bool> answer;
        notifier.queryAllowed(context, [&](bool value) { answer = value; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
        return answer;
    }

private slots:
    // Qt Test runs this before each test function and each data row. Without a bus the test is
    // skipped, not failed; a name that is already owned is a failure, since the posts would then
    // reach another server.
    void init() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a session bus (run under dbus-run-session)");
        server = std::make_unique<FakeNotificationServer>();
        QVERIFY2(server->start(), "a notification server already owns the name on this bus");
    }

    // Frees the bus name for the next init(). The test's own notifiers are already destroyed by
    // then, and resetting an empty pointer does nothing, as after a skip.
    void cleanup() { server.reset(); }

    void postReachesServerWithTextsActionAndSound() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        // The fields are title, body and sound; a fourth one, left out here, marks the critical
        // warning.
        auto* got = postOne(notifier, {QStringLiteral("Disk space is running low"),
                                       QStringLiteral("Only 19 GB left on root."), true});
        QVERIFY(got);
        QCOMPARE(got->appName, QStringLiteral("Marrowfen"));
        QCOMPARE(got->summary, QStringLiteral("Disk space is running low"));
        QCOMPARE(got->body, QStringLiteral("Only 19 GB left on root."));
        // Actions travel as a flat list of key and label pairs, so one action takes two entries.
        // The key "default" is the one a click on the notification itself invokes.
        QVERIFY(got->actions.size() >= 2);
        QCOMPARE(got->actions.first(), QStringLiteral("default"));
        QVERIFY(got->hints.contains(QStringLiteral("sound-name")));
        QVERIFY(!got->hints.contains(QStringLiteral("suppress-sound")));

        // Without sound the hint is not just left out: suppress-sound asks the server to stay
        // quiet as well. The two hints exclude each other in both cases here.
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
        // The type is compared apart from the value, because value<uchar>() would also convert an
        // int. The notification protocol wants a byte here, with 2 for critical and 1 for normal.
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(2));

        got = postOne(notifier, {QStringLiteral("Disk space is running low"), QStringLiteral("b"), true, false});
        QVERIFY(got);
        QCOMPARE(got->hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(1));

        // Without a desktop entry name neither the icon nor the hint is sent, rather than sent
        // with an empty name.
        DBusNotifier anonymous(QStringLiteral("Marrowfen"));
        got = postOne(anonymous, {QStringLiteral("t"), QStringLiteral("b"), false});
        QVERIFY(got);
        QVERIFY(got->appIcon.isEmpty());
        QVERIFY(!got->hints.contains(QStringLiteral("desktop-entry")));
    }

    // Both rows post the same body, "~/a<b>&c grew". A plain-text server would show entities
    // literally, and a markup server would take <b> for a tag.
    void bodyIsEscapedOnlyForServersThatReadMarkup_data() {
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain-text server") << false << QStringLiteral("~/a<b>&c grew");
        QTest::addRow("markup server") << true << QStringLiteral("~/a&lt;b&gt;&amp;c grew");
    }

    void bodyIsEscapedOnlyForServersThatReadMarkup() {
        QFETCH(bool, markup);
        QFETCH(QString, expected);
        // The capability is added before the notifier is made, so it is in place whenever the
        // notifier asks for it.
        if (markup) server->capabilities << QStringLiteral("body-markup");
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        auto* got = postOne(notifier, {QStringLiteral("t"), QStringLiteral("~/a<b>&c grew"), false});
        QVERIFY(got);
        QCOMPARE(got->body, expected);
    }

    // Covers three states in turn: a server that answers, a bus without a server, and no bus
    // connection at all.
    void allowedWhenServerAnswersDeniedWithout() {
        QObject context;
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        QCOMPARE(allowed(notifier, &context), std::optional<bool>(true));

        // The notifier made while the server ran is used on, so its answer has to follow the
        // server's going away.
        server->stop();
        QCOMPARE(allowed(notifier, &context), std::optional<bool>(false));
        // Posting with no server must be harmless.
        notifier.post({QStringLiteral("t"), QStringLiteral("b"), true});
        // Serves events for a moment, so that an error reply to the post is handled while the
        // notifier still exists.
        QTest::qWait(50);

        // No connection was ever opened under this name, so the QDBusConnection is a disconnected
        // one.
        DBusNotifier offline(QStringLiteral("Marrowfen"), {}, QDBusConnection(QStringLiteral("no-such-connection")));
        QCOMPARE(allowed(offline, &context), std::optional<bool>(false));
        offline.post({QStringLiteral("t"), QStringLiteral("b"), true});
    }

    // The context object bounds the life of a callback. Here the callbacks write to locals of the
    // test, which shows what a late call could touch.
    void answerIsDroppedWhenContextIsGone() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        bool called = false;
        bool permissionCalled = false;
        {
            // Destroyed at the end of this block, before the event loop runs again, so both
            // answers are still outstanding when it goes.
            QObject context;
            notifier.queryAllowed(&context, [&](bool) { called = true; });
            notifier.requestPermission(&context, [&] { permissionCalled = true; });
        }
        // Long enough for the answers to arrive and be dropped; without the wait the two checks
        // below would pass by merely being early.
        QTest::qWait(200);
        QVERIFY(!called);
        QVERIFY(!permissionCalled);

        QObject context;
        // With a living context the callback does come, so the silence above is due to the dead
        // context and not to a request that never answers.
        notifier.requestPermission(&context, [&] { permissionCalled = true; });
        QVERIFY(!permissionCalled);  // never from inside the call
        QTRY_VERIFY(permissionCalled);
    }

    // A click counts when the id is one of the notifier's own and still up, the action is
    // "default", and the signal comes from the server. The test breaks these conditions one after
    // another.
    void clickOnOwnNotificationOnly() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        QSignalSpy clicks(&notifier, &Notifier::clicked);
        auto* got = postOne(notifier, {QStringLiteral("t"), QStringLiteral("b"), false});
        QVERIFY(got);
        // Copied for use through the whole test, including after the notification is closed.
        const uint id = got->id;
        // The reply carrying the id may still be on its way.
        QTest::qWait(50);

        // The server gave this notifier a single id, so id + 100 belongs to no post of its own.
        server->invokeAction(id + 100, QStringLiteral("default"));  // not ours
        server->invokeAction(id, QStringLiteral("other"));          // not a click
        {
            // Someone else on the bus claiming to be the server.
            const QString name = QStringLiteral("impostor");
            // A second connection has its own unique name on the bus. Its signal matches the real
            // one in path, interface, member, id and action, and differs in the sender alone.
            auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            auto signal = QDBusMessage::createSignal(FakeNotificationServer::objectPath,
                                                     FakeNotificationServer::interface,
                                                     QStringLiteral("ActionInvoked"));
            signal << id << QStringLiteral("default");
            impostor.send(signal);
            QTest::qWait(100);
            // A named connection stays open until it is disconnected by name, even when the
            // QDBusConnection object is gone.
            QDBusConnection::disconnectFromBus(name);
        }
        // Checked after all three wrong signals, with time given for their delivery.
        QCOMPARE(clicks.size(), 0);

        // The same id and action from the real server do count, so the checks above did not pass
        // because signals are ignored altogether.
        server->invokeAction(id, QStringLiteral("default"));
        QTRY_COMPARE(clicks.size(), 1);

        // Once closed, the id is no longer the notifier's, and a late action under it leaves the
        // count at 1.
        server->close(id);
        QTest::qWait(50);
        server->invokeAction(id, QStringLiteral("default"));
        QTest::qWait(100);
        QCOMPARE(clicks.size(), 1);
    }
    // Posts under a tag replace each other on the server; a withdrawal closes the one up, and
    // the next post under the tag starts afresh. Untagged posts never replace anything.
    void taggedPostsReplaceAndWithdrawalsClose() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        const QString tag = QStringLiteral("low-space");
        auto* got = postTagged(notifier, {QStringLiteral("Disk space is running low"), QStringLiteral("b"), true}, tag);
        QVERIFY(got);
        // Copied now, as the next post may move the list that got points into.
        const uint first = got->id;
        // In the notification protocol 0 means "replace nothing", so this is a new notification.
        QCOMPARE(got->replacesId, 0u);
        QTest::qWait(50);  // the id comes back with the reply
        got = postTagged(notifier, {QStringLiteral("Your disk is almost full"), QStringLiteral("b"), true, true}, tag);
        QVERIFY(got);
        QCOMPARE(got->replacesId, first);
        // Two messages were received, but the second took the place of the first, so one is on
        // show.
        QCOMPARE(server->shown.size(), 1);

        QTest::qWait(50);
        notifier.withdraw(tag);
        // Comparing the whole list checks both the id and that a single closing was asked for.
        QTRY_COMPARE(server->closed, QList<uint>{first});
        QVERIFY(server->shown.isEmpty());
        notifier.withdraw(tag);  // nothing up: nothing asked
        QTest::qWait(50);
        QCOMPARE(server->closed.size(), 1);

        // The withdrawal cleared the id kept for the tag; a post that still named it would refer
        // to a closed notification.
        got = postTagged(notifier, {QStringLiteral("t"), QStringLiteral("b"), false}, tag);
        QVERIFY(got);
        QCOMPARE(got->replacesId, 0u);
        // Posted while the tagged one is up, so 0 here shows that the untagged post does not pick
        // up the tag's id.
        got = postOne(notifier, {QStringLiteral("Marrowfen notifications work"), QStringLiteral("x"), false});
        QVERIFY(got);
        QCOMPARE(got->replacesId, 0u);
    }

    // A post or a withdrawal while the id of the last post is still on its way waits for it,
    // so nothing stacks and nothing is left up.
    void postsAndWithdrawalsWaitForTheIdOnItsWay() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        const QString tag = QStringLiteral("low-space");
        // Posted back to back with no event loop in between, so the reply with the id of "one"
        // cannot have been handled when "two" and "three" are posted.
        notifier.post({QStringLiteral("one"), QStringLiteral("b"), false}, tag);
        notifier.post({QStringLiteral("two"), QStringLiteral("b"), false}, tag);
        notifier.post({QStringLiteral("three"), QStringLiteral("b"), false}, tag);
        QTRY_COMPARE(server->received.size(), 2);  // the second is dropped for the third
        // Leaves time for a third message to turn up, should "two" have been queued rather than
        // dropped.
        QTest::qWait(100);
        QCOMPARE(server->received.size(), 2);
        QCOMPARE(server->received[1].summary, QStringLiteral("three"));
        // "three" was held until the id of "one" was known and then replaced it, which leaves a
        // single notification up.
        QCOMPARE(server->received[1].replacesId, server->received[0].id);
        QCOMPARE(server->shown.size(), 1);

        // The withdrawal comes before the id of "four" is back. Closing at once would leave "four"
        // up, so it has to wait for the reply; one closing then empties the screen.
        notifier.post({QStringLiteral("four"), QStringLiteral("b"), false}, tag);
        notifier.withdraw(tag);
        QTRY_COMPARE(server->closed.size(), 1);
        QVERIFY(server->shown.isEmpty());
    }

    // One the user dismissed is not replaced: the next warning is a new notification.
    void dismissedByTheUserIsNotReplaced() {
        DBusNotifier notifier(QStringLiteral("Marrowfen"));
        const QString tag = QStringLiteral("low-space");
        auto* got = postTagged(notifier, {QStringLiteral("t"), QStringLiteral("b"), false}, tag);
        QVERIFY(got);
        const uint id = got->id;
        QTest::qWait(50);
        // Plays the user's dismissal: the server reports the notification closed without the
        // notifier having asked.
        server->close(id);
        QTest::qWait(100);
        got = postTagged(notifier, {QStringLiteral("t"), QStringLiteral("b"), false}, tag);
        QVERIFY(got);
        QCOMPARE(got->replacesId, 0u);
        QTest::qWait(50);
        notifier.withdraw(tag);
        // The list holds the second id alone. The dismissed one is absent, as closed records what
        // clients asked for, not what the server closed itself.
        QTRY_COMPARE(server->closed, QList<uint>{got->id});
    }

    // Going away, the notifier takes down what it left up under a tag.
    void goingAwayWithdrawsWhatIsUp() {
        // Kept outside the block, because it is compared after the notifier is destroyed.
        uint id = 0;
        {
            DBusNotifier notifier(QStringLiteral("Marrowfen"));
            auto* got = postTagged(notifier, {QStringLiteral("t"), QStringLiteral("b"), true, true},
                                   QStringLiteral("low-space"));
            QVERIFY(got);
            id = got->id;
            // Stays up: the closing list below holds just the tagged id.
            postOne(notifier, {QStringLiteral("untagged"), QStringLiteral("b"), false});
            // The notifier must know the id before it is destroyed, or it would have nothing to
            // name in its closing request.
            QTest::qWait(50);
        }
        // Polled, since the request sent on destruction still has to travel to the server.
        QTRY_COMPARE(server->closed, QList<uint>{id});
    }
};

// Uses a QCoreApplication: D-Bus needs an event loop, but no display is needed.
QTEST_GUILESS_MAIN(NotificationsTest)
#include "notifications_test.moc"
