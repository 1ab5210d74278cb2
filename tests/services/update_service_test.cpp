/*
 * Drives the update check from start to finish against a local HTTP server, on a clock the tests
 * advance, with a fake notification server collecting what the user would see. Fixture::serve()
 * sets the feed's answer; checkNow(), the menu item or the clock starts a check, and the tests
 * read server.requests and notifications.received. Replies come through the event loop, so an
 * expected result is awaited with QTRY_COMPARE and expected silence is given a short fixed wait.
 * Stored settings go into rig.defaults before updates() is first called.
 */
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "support/fake_notification_server.h"
#include "platform/desktop/notifications.h"
#include "services/update_service.h"
#include "services_harness.h"
#include "local_http_server.h"

using namespace marrowfen;
using namespace marrowfen::services;
using namespace marrowfen::testing;
using Response = LocalHttpServer::Response;

namespace {

// Joins the JSON by hand without escaping, so neither argument may hold a quote or a backslash.
QByteArray offer(const char* version, const char* url = "https://example.org/download") {
    return QByteArray("{\"version\":\"") + version + "\",\"url\":\"" + url + "\"}";
}

struct Fixture {
    ServicesRig rig;
    LocalHttpServer server;
    FakeNotificationServer notifications;
    // Declared last so that it is destroyed first, while the rig and both servers are still alive.
    std::unique_ptr<AppServices> services;

    // A null string, the default, becomes the local server's own address; nullopt leaves the feed
    // key out; a string that is not null is stored as given.
    explicit Fixture(std::optional<QString> feed = QString()) {
        QVERIFY(server.listen());
        QVERIFY(notifications.start());
        QVariantMap info = configuredDictionary({});
        if (feed) info.insert(QString::fromLatin1(BundleInfo::updateFeedKey),
                              feed->isNull() ? server.url(QStringLiteral("/update.json")).toString() : *feed);
        auto context = rig.context(info);
        // Has to be set before the context is moved into AppServices. The tests then see what
        // DBusNotifier itself sends.
        context.makeNotifier = [] { return std::make_shared<Desktop::DBusNotifier>(QStringLiteral("Marrowfen")); };
        services = std::make_unique<AppServices>(std::move(context));
    }
    Updates* updates() { return services->updates(); }
    void serve(QByteArray body) {
        // The lambda keeps its own copy of body because it answers requests after serve() has
        // returned. A second serve() replaces the answer, as dailyAutomaticCheck() does between
        // two checks.
        server.respond = [body](const LocalHttpServer::Request&) { return LocalHttpServer::ok(body); };
    }
};

}  // namespace

class UpdateServiceTest : public QObject {
    Q_OBJECT
private slots:
    void existsOnlyWhenConfigured() {
        {
            Fixture f(std::nullopt);
            QVERIFY(f.updates() == nullptr);
            QVERIFY(f.updates() == nullptr);
            QCOMPARE(f.services->updateServicesMade(), 0);
        }
        {
            Fixture f{QString(QLatin1String(""))};  // the key with an empty value: a service, but no checks
            QVERIFY(f.updates() != nullptr);
            QVERIFY(!f.updates()->canCheck());
        }
        {
            ServicesRig rig;
            QVariantMap info{{QString::fromLatin1(BundleInfo::updateFeedKey), QStringLiteral("https://e.org/u.json")}};
            AppServices services(rig.context(info));
            QVERIFY(services.updates() == nullptr);  // no identifier
        }
    }

    void versionIsTheBundles() {
        Fixture f;
        QCOMPARE(f.updates()->version(), QStringLiteral("1.4"));
    }

    // Starts with checks stored as off and downloads as on, and installAutomatically() still reads
    // true. Setting it to false must write true to the checks key and false to the downloads key:
    // installing stops, checking goes on.
    void writingFalseKeepsChecksOn() {
        Fixture f;
        f.rig.defaults->set(UpdateService::automaticChecksKey, false);
        f.rig.defaults->set(UpdateService::automaticDownloadsKey, true);
        QVERIFY(f.updates()->installAutomatically());
        QSignalSpy changed(f.updates(), &Updates::installAutomaticallyChanged);
        f.updates()->setInstallAutomatically(false);
        QCOMPARE(f.rig.defaults->boolean(UpdateService::automaticChecksKey), std::optional<bool>(true));
        QCOMPARE(f.rig.defaults->boolean(UpdateService::automaticDownloadsKey), std::optional<bool>(false));
        QVERIFY(!f.updates()->installAutomatically());
        QCOMPARE(changed.count(), 1);
        f.updates()->setInstallAutomatically(true);
        QVERIFY(f.updates()->installAutomatically());
    }

    void userCheckAgainstTheFeed_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("summary");
        // 1.10 is newer than 1.4 because the parts compare as numbers, 10 against 4; compared as
        // text it would be older.
        QTest::addRow("newer") << offer("1.10") << "Marrowfen 1.10 is available";
        QTest::addRow("the same") << offer("1.4") << "Marrowfen is up to date";
        QTest::addRow("older") << offer("1.3.9") << "Marrowfen is up to date";
        QTest::addRow("download page not https") << offer("2.0", "http://example.org/download")
                                                 << "Couldn't check for updates";
        QTest::addRow("no version") << QByteArray("{\"url\":\"https:/" "/example.org\"}") << "Couldn't check for updates";
        QTest::addRow("not JSON") << QByteArray("<html>") << "Couldn't check for updates";
    }
    void userCheckAgainstTheFeed() {
        QFETCH(QByteArray, feed);
        QFETCH(QString, summary);
        Fixture f;
        f.serve(feed);
        QVERIFY(f.updates()->canCheck());
        QSignalSpy canCheck(f.updates(), &Updates::canCheckChanged);
        f.updates()->checkNow();
        // Looked at before the event loop runs, so checkNow() itself has to turn canCheck() off,
        // not the reply.
        QVERIFY(!f.updates()->canCheck());
        QTRY_COMPARE(f.notifications.received.size(), 1);
        QCOMPARE(f.notifications.received[0].summary, summary);
        QVERIFY(f.updates()->canCheck());
        // One change when the check began and one when it ended.
        QCOMPARE(canCheck.count(), 2);
        QCOMPARE(f.server.requests[0].target, QByteArray("/update.json"));
    }

    void clickOpensTheDownloadPage() {
        Fixture f;
        f.serve(offer("2.0", "https://example.org/marrowfen/2.0"));
        f.updates()->checkNow();
        QTRY_COMPARE(f.notifications.received.size(), 1);
        QCOMPARE(f.notifications.received[0].body,
                 QStringLiteral("You have version 1.4. Click to open the download page."));
        QVERIFY(f.notifications.received[0].actions.contains(QStringLiteral("default")));
        f.notifications.invokeAction(f.notifications.received[0].id, QStringLiteral("default"));
        QTRY_COMPARE(f.rig.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/marrowfen/2.0"))}));
    }

    void dailyAutomaticCheck() {
        Fixture f;
        f.serve(offer("1.4"));
        QVERIFY(f.updates());
        f.rig.clock->advance(UpdateService::firstCheckDelay);
        QTRY_COMPARE(f.server.requests.size(), 1);
        // An automatic check that finds nothing new stays silent.
        QTest::qWait(100);
        QCOMPARE(f.notifications.received.size(), 0);
        // The feed moves from 1.4 to 1.5 between the two checks, so only the second has something
        // to report.
        f.serve(offer("1.5"));
        f.rig.clock->advance(UpdateService::checkInterval);
        QTRY_COMPARE(f.notifications.received.size(), 1);
        QCOMPARE(f.notifications.received[0].summary, QStringLiteral("Marrowfen 1.5 is available"));
        QCOMPARE(f.server.requests.size(), 2);
    }

    void noAutomaticCheckWhileChecksAreOff() {
        Fixture f;
        f.rig.defaults->set(UpdateService::automaticChecksKey, false);
        QVERIFY(f.updates());
        // Covers the first check and three daily turns in one step; none may reach the server.
        f.rig.clock->advance(UpdateService::firstCheckDelay + 3 * UpdateService::checkInterval);
        QTest::qWait(100);
        QCOMPARE(f.server.requests.size(), 0);
    }

    void restartWaitsForTheDailyTurn() {
        Fixture f;
        // An earlier run checked an hour ago by the rig's clock. The next check is due
        // checkInterval after that time, so the first advance stops one second short of it and the
        // last second brings the request.
        f.rig.defaults->set(UpdateService::lastCheckKey, f.rig.clock->now().unix() - 3600);
        QVERIFY(f.updates());
        f.rig.clock->advance(UpdateService::checkInterval - 3600 - 1);
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 0);
        f.rig.clock->advance(1);
        QTRY_COMPARE(f.server.requests.size(), 1);
    }

    void plainHttpFeedOutsideLoopbackIsRefused() {
        Fixture f{QStringLiteral("http://example.org/update.json")};
        QVERIFY(f.updates());
        QVERIFY(!f.updates()->canCheck());
        // Called although canCheck() is false: it must stay quiet, without even the notification
        // of a failed check.
        f.updates()->checkNow();
        QTest::qWait(50);
        QCOMPARE(f.notifications.received.size(), 0);
    }

    void checkMenuItemComesFirst() {
        Fixture f;
        f.serve(offer("1.4"));
        QObject parent;
        const auto items = f.services->menuItems(&parent);
        // No usage endpoint in this build, so no usage item.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->text(), QStringLiteral("Check for Updates\u2026"));
        QVERIFY(!items[0]->isCheckable());
        QVERIFY(items[0]->shortcut().isEmpty());
        // The item has to start a check as checkNow() does; the request shows that it did.
        items[0]->trigger();
        QTRY_COMPARE(f.server.requests.size(), 1);
    }
};

QTEST_MAIN(UpdateServiceTest)
#include "update_service_test.moc"
