#include <QSignalSpy>
#include <QTest>

#include "services/notices.h"
#include "services/usage.h"
#include "services_harness.h"
#include "local_http_server.h"

using namespace marrowfen;
using namespace marrowfen::services;
using namespace marrowfen::testing;
using Response = LocalHttpServer::Response;

namespace {

// The same quoting rule as in the feed tests: each apostrophe becomes a double quote, so message
// texts here must do without them.
QByteArray j(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Several tests depend on this order and content: "news-2" comes first and has no link, "news-1"
// comes second and has one.
const QByteArray twoMessages = j("{'messages':[{'id':'news-2','title':'First','body':'One'},"
                                 "{'id':'news-1','title':'Second','body':'Two','link':{'title':'Read','url':'https://e.org/2'}}]}");

// One rig with its own services, server and clock.
struct Fixture {
    // The services are built from the rig and the server, so they are declared last: members are
    // destroyed in reverse order, and the services go while the other two still exist.
    ServicesRig rig;
    LocalHttpServer server;
    std::unique_ptr<AppServices> services;

    // `usageOffered`: the build names a usage endpoint (on the same server) and key.
    explicit Fixture(const QString& sitePath = QStringLiteral("/apps"), std::chrono::milliseconds timeout = 2000ms,
                     std::optional<bool> answered = false, bool usageOffered = false) {
        QVERIFY(server.listen());
        if (answered) rig.defaults->set(Usage::shareKey, *answered);
        auto context = rig.context(configuredDictionary(server.url(sitePath)),
                                   usageOffered ? server.url(QStringLiteral("/i/v0/e/")) : QUrl());
        context.limits.timeout = timeout;
        services = std::make_unique<AppServices>(std::move(context));
    }
    Notices& notices() { return *services->notices(); }

    // Starts and lets the first refresh run.
    void startAndWake() {
        // Only the request gets going here. The reply needs the event loop, so callers wait with
        // QTRY_COMPARE or QTRY_VERIFY before looking at the notice.
        services->start(true);
        rig.clock->advance(Notices::startDelay);
    }
};

}  // namespace

// Both types are used as columns in the tables above and therefore have to fit into a QVariant.
Q_DECLARE_METATYPE(marrowfen::testing::LocalHttpServer::Response)
Q_DECLARE_METATYPE(marrowfen::services::Notices::Notice)

class NoticesTest : public QObject {
    Q_OBJECT
private slots:
    void feedAnswers_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("shown");  // title of the notice, "" for none
        QTest::addRow("200") << LocalHttpServer::ok(twoMessages) << "First";
        QTest::addRow("204") << LocalHttpServer::status(204) << "";
        // The body is a perfectly good feed, so only the status can be what keeps it from being
        // shown. The same goes for the 500 row.
        QTest::addRow("404") << LocalHttpServer::status(404, twoMessages) << "";
        QTest::addRow("500") << LocalHttpServer::status(500, twoMessages) << "";
        QTest::addRow("malformed body") << LocalHttpServer::ok("{\"messages\": [") << "";
        // The first message is complete, yet nothing is shown: the strict decoding of the whole
        // document carries through to the notices.
        QTest::addRow("one bad message") << LocalHttpServer::ok(j("{'messages':[{'id':'a','title':'T','body':'B'},{'id':'b'}]}"))
                                         << "";
        // The padding is 262,144 - 70 = 262,074 bytes and the JSON around it adds 57, which makes
        // 262,131 bytes, 13 short of 256 KiB. The pad key is unknown to the decoder and ignored,
        // so the message still appears. Changing the surrounding JSON shifts this sum.
        QTest::addRow("body just under the cap")
            << LocalHttpServer::ok(j("{'messages':[{'id':'a','title':'T','body':'B'}],'pad':'") +
                                   QByteArray(256 * 1024 - 70, 'p') + "\"}")
            << "T";
    }
    void feedAnswers() {
        QFETCH(Response, response);
        QFETCH(QString, shown);
        Fixture f;
        f.server.respond = [response](const LocalHttpServer::Request&) { return response; };
        f.startAndWake();
        // Waiting for the request first proves that the feed was really asked, so a missing notice
        // below is due to the answer and not to a fetch that did not happen.
        QTRY_COMPARE(f.server.requests.size(), 1);
        QCOMPARE(f.server.requests[0].method, QByteArray("GET"));
        QCOMPARE(f.server.requests[0].target, QByteArray("/apps/messages.json"));
        if (shown.isEmpty()) {
            // There is no event to wait for when nothing should happen, so the reply gets 100 ms
            // to arrive and be handled before the check.
            QTest::qWait(100);
            QVERIFY(!f.notices().showing());
        } else {
            QTRY_VERIFY(f.notices().showing());
            QCOMPARE(f.notices().title(), shown);
        }
    }

    void serverThatNeverAnswers() {
        // Shortens the time-out from the fixture's 2 s to 300 ms. The 600 ms wait below is twice
        // that, in real time, while the rig's clock stands still.
        Fixture f(QStringLiteral("/apps"), 300ms);
        f.server.respond = [](const LocalHttpServer::Request&) { return Response{200, {}, Response::Mode::never}; };
        f.startAndWake();
        QTRY_COMPARE(f.server.requests.size(), 1);
        // The time-out ends the fetch; a later refresh asks again.
        QTest::qWait(600);
        QVERIFY(!f.notices().showing());
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        // Moves the clock to the next daily wake. A fetch still regarded as running would block
        // this refresh, so the notice appearing proves that the time-out cleared it.
        f.rig.clock->advance(Notices::dailyInterval);
        QTRY_VERIFY(f.notices().showing());
    }

    // With a Content-Length the size is known from the headers; without one it shows only as the
    // bytes come in. Both ways have to end in a cut-off.
    void hugeBodyIsCutOff_data() {
        QTest::addColumn<bool>("announced");
        QTest::addRow("with Content-Length") << true;
        QTest::addRow("without Content-Length") << false;
    }
    void hugeBodyIsCutOff() {
        QFETCH(bool, announced);
        Fixture f;
        f.server.respond = [announced](const LocalHttpServer::Request&) {
            Response r;
            r.mode = Response::Mode::stream;
            // Far beyond what the client accepts. The check below allows up to 4 MB sent, well
            // above the size in the feedAnswers table, because socket buffers can take bytes that
            // the client does not read.
            r.streamBytes = 10 * 1000 * 1000;
            r.streamLength = announced;
            return r;
        };
        f.startAndWake();
        // Waits for the server to notice the closed connection, since its byte count is final only
        // then.
        QTRY_VERIFY(f.server.streamCutShort);
        // The client hung up long before the 10 MB were out, so they never piled up in memory.
        QVERIFY2(f.server.streamed < 4 * 1000 * 1000, qPrintable(QString::number(f.server.streamed)));
        QVERIFY(!f.notices().showing());
    }

    void feedAddressJoinsTheSitePath_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QByteArray>("target");
        QTest::addRow("/apps") << "/apps" << QByteArray("/apps/messages.json");
        QTest::addRow("/apps/") << "/apps/" << QByteArray("/apps/messages.json");
        QTest::addRow("no path") << "" << QByteArray("/messages.json");
        QTest::addRow("a query") << "/apps?channel=beta" << QByteArray("/apps/messages.json?channel=beta");
    }
    // Looks at the request line the server received, so it covers the way from the configured site
    // to the wire and not just the building of the address.
    void feedAddressJoinsTheSitePath() {
        QFETCH(QString, site);
        QFETCH(QByteArray, target);
        Fixture f(site);
        f.startAndWake();
        QTRY_COMPARE(f.server.requests.size(), 1);
        QCOMPARE(f.server.requests[0].target, target);
    }

    void plainHttpSiteIsRefusedOutsideLoopback() {
        // A name instead of the loopback address: no request is made at all.
        Fixture f;
        // A second set of services on the same rig. The fixture's own are not started, so a
        // request at the server could only come from these.
        auto context = f.rig.context(configuredDictionary(
            QUrl(QStringLiteral("http://localhost:%1/apps").arg(f.server.url().port()))));
        AppServices services(std::move(context));
        services.start(true);
        f.rig.clock->advance(Notices::startDelay);
        QTest::qWait(200);
        // Checks both ends: the counter shows that no fetch was begun, which the server alone
        // could not tell from one that failed on the way.
        QCOMPARE(services.notices()->feedRequests(), 0);
        QCOMPARE(f.server.requests.size(), 0);
    }

    void questionFirstThenMessages() {
        Fixture f(QStringLiteral("/apps"), 2000ms, std::nullopt, true);
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        f.services->start(true);
        f.rig.clock->advance(Notices::startDelay - 0.5);
        QVERIFY(!f.notices().showing());
        f.rig.clock->advance(0.5);
        QVERIFY(f.notices().showing());
        QCOMPARE(f.notices().buttons(), Notices::Buttons::UsageAnswer);
        // Refreshes while the question stays fetch nothing.
        f.rig.clock->advance(Notices::dailyInterval);
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 0);

        // Closing the question counts as a no; the feed is asked 2 s later.
        f.notices().dismiss();
        QVERIFY(!f.notices().showing());
        QCOMPARE(f.rig.defaults->boolean(Usage::shareKey), std::optional<bool>(false));
        f.rig.clock->advance(Notices::dismissDelay - 0.1);
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 0);
        f.rig.clock->advance(0.1);
        QTRY_VERIFY(f.notices().showing());
        QCOMPARE(f.notices().title(), QStringLiteral("First"));
    }

    // A build without a usage endpoint never asks: the ping could not go out.
    void noUsageEndpointNoQuestion() {
        Fixture f(QStringLiteral("/apps"), 2000ms, std::nullopt, false);
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        f.startAndWake();
        QTRY_VERIFY(f.notices().showing());
        QCOMPARE(f.notices().title(), QStringLiteral("First"));
        QCOMPARE(f.rig.defaults->boolean(Usage::shareKey), std::nullopt);
    }

    void noSlugShowsAndSendsNothing() {
        // The usage question is left open on purpose: without a slug even that question must not
        // appear, and the stored "no" would have hidden it anyway.
        Fixture f(QStringLiteral("/apps"), 2000ms, std::nullopt);
        QVariantMap info = configuredDictionary(f.server.url(QStringLiteral("/apps")));
        info.remove(QString::fromLatin1(BundleInfo::slugKey));
        // The usage address points to the same server, so a stray usage report would show up in
        // the request count just like a feed request.
        AppServices services(f.rig.context(info, f.server.url(QStringLiteral("/i/v0/e/"))));
        services.start(true);
        // Covers the first wake and three further days, so that a later refresh cannot slip
        // through either.
        f.rig.clock->advance(Notices::startDelay + 3 * Notices::dailyInterval);
        QTest::qWait(100);
        QVERIFY(!services.notices()->showing());
        QCOMPARE(f.server.requests.size(), 0);
    }

    void dismissingMarksSeenAndShowsTheNext() {
        Fixture f;
        // An id from earlier on, not in the feed. It has to survive each update of the list, and
        // its place shows that new ids are put in front.
        f.rig.defaults->set(Notices::seenKey, std::vector<std::string>{"older"});
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        f.startAndWake();
        QTRY_COMPARE(f.notices().title(), QStringLiteral("First"));
        QCOMPARE(f.notices().buttons(), Notices::Buttons::None);

        f.notices().dismiss();
        QCOMPARE(f.rig.defaults->stringList(Notices::seenKey),
                 (std::optional<std::vector<std::string>>{{"news-2", "older"}}));
        // The next message comes from a new fetch after the delay, not from the feed received
        // before.
        f.rig.clock->advance(Notices::dismissDelay);
        QTRY_COMPARE(f.notices().title(), QStringLiteral("Second"));
        QCOMPARE(f.notices().buttons(), Notices::Buttons::Link);
        QCOMPARE(f.notices().linkTitle(), QStringLiteral("Read"));

        // The link button opens the page, then closes and marks the message.
        f.notices().openLink();
        // The page is recorded by the rig instead of being opened in a browser.
        QCOMPARE(f.rig.opened, (QList<QUrl>{QUrl(QStringLiteral("https://e.org/2"))}));
        QVERIFY(!f.notices().showing());
        QCOMPARE(f.rig.defaults->stringList(Notices::seenKey),
                 (std::optional<std::vector<std::string>>{{"news-1", "news-2", "older"}}));
        f.rig.clock->advance(Notices::dismissDelay);
        // One request from the first wake and one after each of the two dismissals make three. The
        // third brings the same feed, but both ids are seen by now, so the card stays away.
        QTRY_COMPARE(f.server.requests.size(), 3);
        QTest::qWait(50);
        QVERIFY(!f.notices().showing());
    }

    // The stored text equals the id of the first message. If it were taken as a one-entry list,
    // "First" would be skipped; it is read as no list at all, and dismissing replaces it with a
    // proper one.
    void seenListOfTheWrongTypeReadsEmpty() {
        Fixture f;
        f.rig.defaults->set(Notices::seenKey, std::string("news-2"));
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        f.startAndWake();
        QTRY_COMPARE(f.notices().title(), QStringLiteral("First"));
        f.notices().dismiss();
        QCOMPARE(f.rig.defaults->stringList(Notices::seenKey), (std::optional<std::vector<std::string>>{{"news-2"}}));
    }

    void refreshWhileShownFetchesNothing() {
        Fixture f;
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::ok(twoMessages); };
        f.startAndWake();
        QTRY_VERIFY(f.notices().showing());
        // Created after the notice has appeared, so its own change signal is not counted and the
        // expected number is zero.
        QSignalSpy changes(&f.notices(), &Notices::currentChanged);
        f.rig.clock->advance(2 * Notices::dailyInterval);
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 1);
        QCOMPARE(changes.count(), 0);
    }

    void startsOnceAndWakesDaily() {
        Fixture f;
        // Starting twice must not double the timers: two are pending afterwards, not four.
        f.services->start(true);
        f.services->start(true);
        QCOMPARE(f.rig.clock->pendingTimers(), size_t(2));  // the 8-s wake and the daily timer
        // A reply without a message keeps the card empty. A notice on show would stop the later
        // refreshes from fetching, and the request counts below would not rise.
        f.server.respond = [](const LocalHttpServer::Request&) { return LocalHttpServer::status(404); };
        f.rig.clock->advance(Notices::startDelay);
        QTRY_COMPARE(f.server.requests.size(), 1);
        // The daily timer runs from the start, not from the first wake. The start delay has
        // already passed, so this step ends one second before the first full day, and the next
        // second completes it.
        f.rig.clock->advance(Notices::dailyInterval - Notices::startDelay - 1);
        QTest::qWait(50);
        QCOMPARE(f.server.requests.size(), 1);
        f.rig.clock->advance(1);
        QTRY_COMPARE(f.server.requests.size(), 2);
        f.rig.clock->advance(Notices::dailyInterval);
        QTRY_COMPARE(f.server.requests.size(), 3);
    }

    void cardTexts_data() {
        QTest::addColumn<Notices::Notice>("notice");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Notices::Buttons>("buttons");
        QTest::addColumn<QString>("linkTitle");
        // The markup in title and body is expected back unchanged in each row, so the card neither
        // strips nor escapes it.
        AppMessage m;
        m.id = "a";
        m.title = "<b>Title</b>";
        m.body = "Body & <i>more</i>";
        // Varies only the address; the link title stays "Open", which makes it visible when a card
        // drops the link.
        auto withLink = [m](const char* url) {
            AppMessage out = m;
            out.link = AppMessage::Link{QStringLiteral("Open"), QUrl(QString::fromLatin1(url))};
            return Notices::Notice{out};
        };
        // A default-made Notice stands for the usage question, while one made from an AppMessage
        // shows that message. The name "Fen" in the expected text comes from the argument that
        // cardTexts() passes.
        QTest::addRow("usage question")
            << Notices::Notice{} << "Share anonymous usage?"
            << "Once a day, Fen would tell us it's in use, with its version and your system version. Nothing "
               "about you or your files. You can change this in the Fen menu."
            << Notices::Buttons::UsageAnswer << "";
        QTest::addRow("message without link") << Notices::Notice{m} << "<b>Title</b>" << "Body & <i>more</i>"
                                              << Notices::Buttons::None << "";
        QTest::addRow("https link") << withLink("https://e.org/x") << "<b>Title</b>" << "Body & <i>more</i>"
                                    << Notices::Buttons::Link << "Open";
        QTest::addRow("http link") << withLink("http://e.org/x") << "<b>Title</b>" << "Body & <i>more</i>"
                                   << Notices::Buttons::Link << "Open";
        // An unsuitable link costs the message only its button and link title. The text is still
        // shown.
        QTest::addRow("file link") << withLink("file:///etc/passwd") << "<b>Title</b>" << "Body & <i>more</i>"
                                   << Notices::Buttons::None << "";
        QTest::addRow("javascript link") << withLink("javascript:alert(1)") << "<b>Title</b>" << "Body & <i>more</i>"
                                         << Notices::Buttons::None << "";
    }
    void cardTexts() {
        QFETCH(Notices::Notice, notice);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(Notices::Buttons, buttons);
        QFETCH(QString, linkTitle);
        // Needs no rig, server or clock: the card is worked out from the notice and the app name
        // alone.
        const auto card = Notices::card(notice, QStringLiteral("Fen"));
        QCOMPARE(card.title, title);
        QCOMPARE(card.text, text);
        QCOMPARE(card.buttons, buttons);
        QCOMPARE(card.linkTitle, linkTitle);
    }

    void linkOfAnotherSchemeIsNeverOpened() {
        Fixture f;
        f.server.respond = [](const LocalHttpServer::Request&) {
            return LocalHttpServer::ok(j("{'messages':[{'id':'a','title':'T','body':'B','link':{'title':'Run','url':'file:///bin/sh'}}]}"));
        };
        f.startAndWake();
        QTRY_VERIFY(f.notices().showing());
        QCOMPARE(f.notices().buttons(), Notices::Buttons::None);
        // Called directly although no button is on offer, so openLink() has to check the link
        // itself. It must neither open anything nor count as a dismissal, which is why the notice
        // is expected to remain.
        f.notices().openLink();
        QVERIFY(f.rig.opened.isEmpty());
        QVERIFY(f.notices().showing());
    }

    void todayIsTheLocalDay_data() {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<qint64>("unix");
        QTest::addColumn<QString>("day");
        // 2025-03-01 23:00:30 UTC
        QTest::addRow("UTC") << QByteArray("UTC") << qint64(1740870030) << "2025-03-01";
        // Berlin is one hour ahead of UTC on this date, so 23:00:30 becomes 00:00:30 on the next
        // day. New York is five hours behind and still at 18:00:30 on the first.
        QTest::addRow("just after midnight in Berlin") << QByteArray("Europe/Berlin") << qint64(1740870030) << "2025-03-02";
        QTest::addRow("still the day before in New York") << QByteArray("America/New_York") << qint64(1740870030)
                                                          << "2025-03-01";
    }
    void todayIsTheLocalDay() {
        QFETCH(QByteArray, tz);
        QFETCH(qint64, unix);
        QFETCH(QString, day);
        // Remembered separately because qgetenv() returns an empty value both for an unset
        // variable and for one set to nothing, and the two are restored differently.
        const bool hadTz = qEnvironmentVariableIsSet("TZ");
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", tz);
        // Makes the C library read TZ again; changing the variable alone need not affect local
        // times. The same call follows the restoring at the end, so that the zone does not leak
        // into other tests.
        tzset();
        ServicesRig rig;
        rig.clock->set(Date::fromUnix(double(unix)));
        AppServices services(rig.context({}));
        QCOMPARE(services.notices()->today(), day);
        if (hadTz)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
    }
};

QTEST_GUILESS_MAIN(NoticesTest)
#include "notices_test.moc"
