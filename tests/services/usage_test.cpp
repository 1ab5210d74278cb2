/*
 * Follows the daily usage event from the user's answer to what is stored once the server accepts
 * it, and checks the system facts read for such reports. Usage::setAllowed(true) sends at once;
 * sendIfDue() and the notices' refresh() send only when the answer is yes, no request is open and
 * the day has no accepted send. A day is recorded when the reply comes in, so posts() tells what
 * reached the server and sentOn() what was accepted, and the tests wait on whichever they need.
 */
#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sys/utsname.h>

#include "services/notices.h"
#include "services/system_info.h"
#include "services/usage.h"
#include "services_harness.h"
#include "local_http_server.h"

using namespace marrowfen;
using namespace marrowfen::services;
using namespace marrowfen::testing;
using Response = LocalHttpServer::Response;

namespace {

struct Fixture {
    ServicesRig rig;
    LocalHttpServer server;
    // Declared last, so it is destroyed before the server and the rig.
    std::unique_ptr<AppServices> services;
    int posts() const {
        int n = 0;
        for (const auto& r : server.requests) n += r.method == "POST";
        return n;
    }

    Fixture() {
        QVERIFY(server.listen());
        // No site: only the usage ping talks to the server.
        QVariantMap info = configuredDictionary({});
        info.remove(QString::fromLatin1(BundleInfo::siteKey));
        services = std::make_unique<AppServices>(rig.context(info, server.url(QStringLiteral("/i/v0/e/"))));
    }
    Usage& usage() { return *services->usage(); }
    std::optional<std::string> sentOn() const { return rig.defaults->string(Usage::sentOnKey); }
    std::optional<std::string> installID() const { return rig.defaults->string(Usage::installIDKey); }
};

}  // namespace

class UsageTest : public QObject {
    Q_OBJECT
private slots:
    void neverAnsweredSendsNothing() {
        Fixture f;
        f.services->start(true);
        // Tries both routes, the scheduled one through start() and the clock and the direct one
        // through sendIfDue(). Without an answer neither may send or create an identifier.
        f.rig.clock->advance(Notices::startDelay);
        f.services->notices()->refresh();
        f.rig.clock->advance(3 * Notices::dailyInterval);
        f.usage().sendIfDue();
        QTest::qWait(100);
        QCOMPARE(f.server.requests.size(), 0);
        QVERIFY(!f.installID());
        // isAllowed() returns an optional, so this says that no answer is stored. A stored no
        // would fail here; offThenOnTheSameDay() compares with that value instead.
        QVERIFY(!f.usage().isAllowed());
    }

    void switchedOnSendsTheEvent() {
        Fixture f;
        f.usage().setAllowed(true);
        QTRY_COMPARE(f.posts(), 1);
        const auto& request = f.server.requests[0];
        QCOMPARE(request.target, QByteArray("/i/v0/e/"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

        const QJsonObject event = QJsonDocument::fromJson(request.body).object();
        // QJsonObject returns its keys sorted, so this compares the complete set: an added field
        // fails the test just as a missing one does.
        QCOMPARE(event.keys(), (QStringList{"api_key", "distinct_id", "event", "properties"}));
        QCOMPARE(event["api_key"].toString(), QStringLiteral("phc_testkey"));
        QCOMPARE(event["event"].toString(), QStringLiteral("app_active"));
        const QString id = event["distinct_id"].toString();
        static const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(f.installID(), std::optional<std::string>(id.toStdString()));

        const QJsonObject p = event["properties"].toObject();
        QCOMPARE(p.keys(), (QStringList{"$geoip_disable", "$lib", "$process_person_profile", "arch", "os_version",
                                        "product", "version"}));
        QCOMPARE(p["product"].toString(), QStringLiteral("marrowfen"));
        QCOMPARE(p["version"].toString(), QStringLiteral("1.4"));
        QCOMPARE(p["os_version"].toString(), QStringLiteral("12.5"));
        QCOMPARE(p["arch"].toString(), QStringLiteral("x86_64"));
        // toBool() gives false for a missing value too, so isBool() is what proves the field was
        // sent.
        QVERIFY(p["$process_person_profile"].isBool() && !p["$process_person_profile"].toBool());
        QVERIFY(p["$geoip_disable"].isBool() && p["$geoip_disable"].toBool());
        QCOMPARE(p["$lib"].toString(), QStringLiteral("quenby-apps-kit"));
        QVERIFY(!request.body.contains('\n'));
    }

    void acceptedDayIsRecordedOnce() {
        Fixture f;
        f.usage().setAllowed(true);
        // Waits for the recorded day, not for the request: posts() rises when the request arrives,
        // before the reply is handled, and reading sentOn() at that moment could be too early.
        QTRY_VERIFY(f.sentOn());
        QCOMPARE(QString::fromStdString(*f.sentOn()), f.services->notices()->today());
        f.usage().sendIfDue();
        f.services->notices()->refresh();
        QTest::qWait(100);
        QCOMPARE(f.posts(), 1);
        // The next local day sends again, under the same identifier.
        const auto id = f.installID();
        f.rig.clock->advance(Notices::dailyInterval);
        f.usage().sendIfDue();
        QTRY_COMPARE(f.posts(), 2);
        QCOMPARE(f.installID(), id);
    }

    void refusedSendsStoreNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closed");
        QTest::addRow("500") << 500 << false;
        // 204 is a success code, yet it does not count as accepted.
        QTest::addRow("204") << 204 << false;
        QTest::addRow("server gone") << 0 << true;
    }
    void refusedSendsStoreNothing() {
        QFETCH(int, status);
        QFETCH(bool, closed);
        Fixture f;
        f.server.respond = [status](const LocalHttpServer::Request&) { return LocalHttpServer::status(status); };
        if (closed) f.server.close();
        f.usage().setAllowed(true);
        if (!closed) QTRY_COMPARE(f.posts(), 1);
        // sentOn() is empty while the request is still open as well, so the check after this means
        // something only once the request has ended.
        QTRY_VERIFY(!f.usage().requestInFlight());
        QVERIFY(!f.sentOn());
        // The next refresh tries again.
        if (!closed) {
            f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok({}); };
            // No day was recorded, so the event is still due and refresh() sends it again.
            f.services->notices()->refresh();
            QTRY_VERIFY(f.sentOn());
            QCOMPARE(f.posts(), 2);
        }
    }

    // Switching off deletes the identifier and the recorded day. Switching on again therefore
    // sends a second time that day, under a new identifier that does not tie it to the first
    // event.
    void offThenOnTheSameDay() {
        Fixture f;
        f.usage().setAllowed(true);
        QTRY_VERIFY(f.sentOn());
        const auto first = f.installID();
        f.usage().setAllowed(false);
        QVERIFY(!f.installID());
        QVERIFY(!f.sentOn());
        QCOMPARE(f.usage().isAllowed(), std::optional<bool>(false));
        f.usage().setAllowed(true);
        QTRY_COMPARE(f.posts(), 2);
        QVERIFY(f.installID() && f.installID() != first);
        const QJsonObject event = QJsonDocument::fromJson(f.server.requests[1].body).object();
        QCOMPARE(event["distinct_id"].toString().toStdString(), *f.installID());
    }

    void oneRequestInFlight() {
        Fixture f;
        // The server holds the reply back, which keeps the request open as long as the test needs.
        // sendIfDue() and refresh() must both notice it and send nothing.
        f.server.respond = [](const LocalHttpServer::Request&) { return Response{200, {}, Response::Mode::hold}; };
        f.usage().setAllowed(true);
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.usage().sendIfDue();
        f.services->notices()->refresh();
        QTest::qWait(100);
        QCOMPARE(f.posts(), 1);
        f.server.releaseHeld(LocalHttpServer::ok({}));
        QTRY_VERIFY(f.sentOn());
        f.usage().sendIfDue();
        QTest::qWait(50);
        QCOMPARE(f.posts(), 1);
    }

    void answerOfADroppedRequestRecordsNothing() {
        Fixture f;
        f.server.respond = [](const LocalHttpServer::Request&) { return Response{200, {}, Response::Mode::hold}; };
        f.usage().setAllowed(true);
        QTRY_COMPARE(f.server.heldCount(), 1);
        // The answer is withdrawn while the request is open. The late reply must not write the
        // day, or a new yes on the same day would send nothing.
        f.usage().setAllowed(false);
        f.server.releaseHeld(LocalHttpServer::ok({}));
        QTest::qWait(100);
        QVERIFY(!f.sentOn());
        QVERIFY(!f.usage().requestInFlight());
    }

    void storedAnswerOfTheWrongTypeIsNoAnswer() {
        Fixture f;
        // A string stored where a boolean is expected counts as no answer rather than as yes, so
        // nothing is sent.
        f.rig.defaults->set(Usage::shareKey, std::string("yes"));
        QVERIFY(!f.usage().isAllowed());
        f.usage().sendIfDue();
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 0);
    }

    // Without an endpoint and key the build offers no usage ping: no menu item, no switch.
    void notOfferedWithoutEndpointAndKey() {
        ServicesRig rig;
        QVariantMap info = configuredDictionary({});
        AppServices bare(rig.context(info));
        QVERIFY(!bare.usage()->offered());
        QObject parent;
        // This dictionary has no update feed either, so the whole menu is empty.
        QVERIFY(bare.menuItems(&parent).isEmpty());
        auto context = rig.context(info, QUrl(QStringLiteral("https://collect.example.org/i/v0/e/")));
        context.usageEndpoint.projectKey.clear();
        AppServices keyless(std::move(context));
        QVERIFY(!keyless.usage()->offered());
        Fixture f;
        QVERIFY(f.usage().offered());
    }

    void menuItemFlipsTheAnswer() {
        Fixture f;
        // With the server closed, the sends that a yes starts cannot succeed; the answer and the
        // check mark must change all the same.
        f.server.close();
        QObject parent;
        const auto items = f.services->menuItems(&parent);
        QCOMPARE(items.size(), 1);  // no update feed in this dictionary
        QAction* share = items[0];
        QCOMPARE(share->text(), QStringLiteral("Share Anonymous Usage"));
        QVERIFY(share->isCheckable());
        QVERIFY(!share->isChecked());
        // A missing answer becomes yes on the first trigger; after that a trigger inverts the
        // stored one.
        for (bool expected : {true, false, true}) {
            share->trigger();
            QCOMPARE(f.usage().isAllowed(), std::optional<bool>(expected));
            QCOMPARE(share->isChecked(), expected);
        }
        // The settings page's switch moves the check mark too.
        f.usage().setAllowed(false);
        QVERIFY(!share->isChecked());
    }

    void osVersionFromOsRelease_data() {
        QTest::addColumn<QString>("osRelease");
        QTest::addColumn<QString>("version");
        QTest::addRow("Debian 12") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n" << "12";
        QTest::addRow("Ubuntu 22.04") << "NAME=Ubuntu\nVERSION_ID=\"22.04\"\n" << "22.04";
        // Two parts are kept at most: 15.1.1 becomes 15.1.
        QTest::addRow("patch left out") << "VERSION_ID=15.1.1\n" << "15.1";
        QTest::addRow("single quotes") << "VERSION_ID='39'\n" << "39";
        QTest::addRow("no VERSION_ID (rolling)") << "NAME=Arch\nBUILD_ID=rolling\n" << "";
        // The parts stay text; read as numbers, 8.06 would turn into 8.6.
        QTest::addRow("leading zero kept") << "VERSION_ID=\"8.06.2\"\n" << "8.06";
        QTest::addRow("not a number, as written") << "VERSION_ID=\"testing\"\n" << "testing";
        // The key has to match right up to the equals sign; matching only its beginning would
        // return 9.
        QTest::addRow("VERSION_ID_LIKE is not it") << "VERSION_ID_LIKE=9\n" << "";
        QTest::addRow("empty file") << "" << "";
    }
    void osVersionFromOsRelease() {
        QFETCH(QString, osRelease);
        QFETCH(QString, version);
        QCOMPARE(SystemInfo::osVersion(osRelease), version);
    }

    // Compared with uname() because the right value depends on the machine that runs the test.
    void architectureIsTheMachines() {
        utsname names{};
        QCOMPARE(::uname(&names), 0);
        QCOMPARE(SystemInfo::cpuArchitecture(), QString::fromLatin1(names.machine));
        QVERIFY(!SystemInfo::cpuArchitecture().isEmpty());
    }
};

QTEST_MAIN(UsageTest)
#include "usage_test.moc"
