/*
 * Covers the feed of in-app messages: decoding the JSON, picking the message to show, building the
 * feed's address from a site address, and deciding whether a link gets a button. The work is done
 * by MessageFeed and AppMessage; the tests pass in JSON, app slug, version, date and seen ids
 * directly, so no network or clock is involved. In most tables a row differs from a working case
 * in one respect, so a failing row points at the rule that broke.
 */
#include <QTest>

#include "services/message_feed.h"

using namespace marrowfen::services;

namespace {

// JSON written with single quotes, to keep the tables readable.
QByteArray j(const char* text) {
    // Replaces each single quote, so the test texts can't contain an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

// Fills only the three required fields. With no apps, versions or end date set, the message
// qualifies for any app, version and day, and tests add the one limit they are about.
AppMessage message(QString id) {
    AppMessage m;
    m.id = std::move(id);
    m.title = QStringLiteral("Title");
    m.body = QStringLiteral("Body");
    return m;
}

}  // namespace

// Lets a whole message be a column of the data table; it must stand outside any namespace.
Q_DECLARE_METATYPE(marrowfen::services::AppMessage)

class MessageFeedTest : public QObject {
    Q_OBJECT
private slots:
    void decodesStrictly_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");  // -1: the document fails
        const QByteArray ok = j("{'id':'a','title':'T','body':'B'}");
        // Wraps ready-made message objects in a document. The argument has already been through
        // j(), so pieces can be joined with + and a comma.
        auto doc = [](const QByteArray& messages) { return j("{'messages':[") + messages + "]}"; };
        QTest::addRow("empty list") << QByteArray(j("{'messages':[]}")) << 0;
        QTest::addRow("minimal message") << doc(ok) << 1;
        QTest::addRow("every field") << doc(j("{'id':'a','title':'T','body':'B','link':{'title':'Read','url':'https://e.org/x'}, 'apps':['marrowfen'],'minVersion':'1.0','maxVersion':'2.0','until':'2025-03-01'}"))
                                     << 1;
        // null is accepted for the optional fields only; the "null body" row shows a required one
        // failing.
        QTest::addRow("nulls count as left out") << doc(j("{'id':'a','title':'T','body':'B','link':null,'apps':null, 'minVersion':null,'maxVersion':null,'until':null}"))
                                                 << 1;
        // Extra keys are ignored in the document, the message and the link, so a feed can gain
        // fields without breaking this decoder.
        QTest::addRow("unknown keys at every level") << QByteArray(j("{'v':2,'messages':[{'id':'a','title':'T', 'body':'B','extra':[1],'link':{'title':'R','url':'https://e.org','kind':'x'}}]}"))
                                                     << 1;
        QTest::addRow("no messages key") << QByteArray(j("{'items':[]}")) << -1;
        QTest::addRow("messages not an array") << QByteArray(j("{'messages':{}}")) << -1;
        QTest::addRow("top level an array") << QByteArray(j("[]")) << -1;
        // The first message is valid, but one bad entry makes the whole document fail instead of
        // being skipped.
        QTest::addRow("missing body fails the whole document") << doc(ok + j(",{'id':'b','title':'T'}")) << -1;
        QTest::addRow("null body") << doc(j("{'id':'a','title':'T','body':null}")) << -1;
        QTest::addRow("id a number") << doc(j("{'id':1,'title':'T','body':'B'}")) << -1;
        QTest::addRow("message not an object") << doc(ok + j(",'text'")) << -1;
        QTest::addRow("link without url") << doc(j("{'id':'a','title':'T','body':'B','link':{'title':'R'}}")) << -1;
        // The space inside the scheme is what makes this address invalid.
        QTest::addRow("link url not a URL") << doc(j("{'id':'a','title':'T','body':'B','link':{'title':'R','url':'ht tp://x y'}}"))
                                            << -1;
        QTest::addRow("link a string") << doc(j("{'id':'a','title':'T','body':'B','link':'https://e.org'}")) << -1;
        // One element of the wrong type is enough; the string beside it isn't kept.
        QTest::addRow("apps holds a number") << doc(j("{'id':'a','title':'T','body':'B','apps':['x',2]}")) << -1;
        QTest::addRow("apps a string") << doc(j("{'id':'a','title':'T','body':'B','apps':'x'}")) << -1;
        QTest::addRow("until a number") << doc(j("{'id':'a','title':'T','body':'B','until':20250301}")) << -1;
        QTest::addRow("malformed JSON") << QByteArray(j("{'messages':[")) << -1;
        // The part before the stray text is a complete document, yet it isn't accepted on its own.
        QTest::addRow("trailing garbage") << QByteArray(j("{'messages':[]} x")) << -1;
        QTest::addRow("empty body") << QByteArray() << -1;
    }
    void decodesStrictly() {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        const auto feed = MessageFeed::decode(json);
        // -1 keeps a failed decode apart from a valid feed with 0 messages.
        QCOMPARE(feed ? int(feed->messages.size()) : -1, count);
    }

    void decodesEveryField() {
        const auto feed = MessageFeed::decode(j("{'messages':[{'id':'a','title':'T','body':'B', 'link':{'title':'Read','url':'https://e.org/x'},'apps':['m','n'],'minVersion':'1.0', 'maxVersion':'2.0','until':'2025-03-01'}]}"));
        // Ends the test here on a failed decode, before the empty optional would be dereferenced.
        QVERIFY(feed);
        const AppMessage& m = feed->messages.at(0);
        QCOMPARE(m.link->title, QStringLiteral("Read"));
        QCOMPARE(m.link->url, QUrl(QStringLiteral("https://e.org/x")));
        QCOMPARE(*m.apps, (QStringList{QStringLiteral("m"), QStringLiteral("n")}));
        QCOMPARE(*m.minVersion, QStringLiteral("1.0"));
        QCOMPARE(*m.maxVersion, QStringLiteral("2.0"));
        QCOMPARE(*m.until, QStringLiteral("2025-03-01"));
    }

    void picksTheNextMessage_data() {
        QTest::addColumn<AppMessage>("m");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("today");
        QTest::addColumn<bool>("shown");
        const QString today = QStringLiteral("2025-03-01");
        // Starts from a message that qualifies and applies one change, so the changed field alone
        // decides the outcome.
        auto with = [](auto change) {
            AppMessage m = message(QStringLiteral("a"));
            change(m);
            return m;
        };
        QTest::addRow("plain") << message("a") << "1.0" << today << true;
        // This id is in the seen set that the test slot passes for each row.
        QTest::addRow("seen") << message("seen-1") << "1.0" << today << false;
        QTest::addRow("this app") << with([](AppMessage& m) { m.apps = QStringList{"other", "marrowfen"}; })
                                  << "1.0" << today << true;
        QTest::addRow("other slug") << with([](AppMessage& m) { m.apps = QStringList{"other"}; }) << "1.0" << today
                                    << false;
        // Slugs are compared exactly, with upper and lower case kept apart.
        QTest::addRow("slug differs in case") << with([](AppMessage& m) { m.apps = QStringList{"Marrowfen"}; })
                                              << "1.0" << today << false;
        // An empty list means no app at all, unlike a list that isn't set, which means every app.
        QTest::addRow("empty apps") << with([](AppMessage& m) { m.apps = QStringList{}; }) << "1.0" << today << false;
        // Parts are compared as numbers: 9 is below 10. Compared as text, "1.9" would sort after
        // "1.10" and both this row and the next would flip.
        QTest::addRow("1.9 vs min 1.10") << with([](AppMessage& m) { m.minVersion = "1.10"; }) << "1.9" << today
                                         << false;
        QTest::addRow("1.10 vs min 1.9") << with([](AppMessage& m) { m.minVersion = "1.9"; }) << "1.10" << today
                                         << true;
        QTest::addRow("equal to min") << with([](AppMessage& m) { m.minVersion = "1.4"; }) << "1.4" << today << true;
        // A missing part isn't read as zero: 1.2 ranks below 1.2.0 and misses the minimum.
        QTest::addRow("1.2 vs min 1.2.0") << with([](AppMessage& m) { m.minVersion = "1.2.0"; }) << "1.2" << today
                                          << false;
        // Both limits are inclusive, as the row for a version equal to the minimum shows too.
        QTest::addRow("2.0 vs max 2.0") << with([](AppMessage& m) { m.maxVersion = "2.0"; }) << "2.0" << today
                                        << true;
        // The extra part ranks 2.0.1 above 2.0, even though the shared parts are equal.
        QTest::addRow("2.0.1 vs max 2.0") << with([](AppMessage& m) { m.maxVersion = "2.0"; }) << "2.0.1" << today
                                          << false;
        // The last day still counts; the message goes away on the day after.
        QTest::addRow("until today") << with([](AppMessage& m) { m.until = "2025-03-01"; }) << "1.0" << today << true;
        QTest::addRow("until the day before") << with([](AppMessage& m) { m.until = "2025-03-01"; }) << "1.0"
                                              << "2025-03-02" << false;
        // Dates are compared as text. At the sixth character '3' is greater than '0', so 9 March
        // without padding ranks after 10 March and the message is still shown. Feeds need
        // zero-padded dates for the end day to hold.
        QTest::addRow("until 2025-3-9 sorts after 2025-03-10")
            << with([](AppMessage& m) { m.until = "2025-3-9"; }) << "1.0" << "2025-03-10" << true;
        // An empty version ranks below even "0", so any minimum rules the message out.
        QTest::addRow("empty version vs min") << with([](AppMessage& m) { m.minVersion = "0"; }) << "" << today
                                              << false;
    }
    void picksTheNextMessage() {
        QFETCH(AppMessage, m);
        QFETCH(QString, version);
        QFETCH(QString, today);
        QFETCH(bool, shown);
        MessageFeed feed{{m}};
        const auto next = feed.next(QStringLiteral("marrowfen"), version, today, {QStringLiteral("seen-1")});
        // The feed holds a single message, so having a result at all means that this one was
        // picked.
        QCOMPARE(next.has_value(), shown);
    }

    void firstQualifyingInDocumentOrder() {
        AppMessage other = message(QStringLiteral("other"));
        other.apps = QStringList{QStringLiteral("someone-else")};
        // The first entry targets another app and must be passed over without ending the search.
        MessageFeed feed{{other, message(QStringLiteral("first")), message(QStringLiteral("second"))}};
        const QString today = QStringLiteral("2025-03-01");
        QCOMPARE(feed.next("marrowfen", "1.0", today, {})->id, QStringLiteral("first"));
        // Once "first" is seen, the next message in the document takes its place; with both seen,
        // nothing is left.
        QCOMPARE(feed.next("marrowfen", "1.0", today, {"first"})->id, QStringLiteral("second"));
        QVERIFY(!feed.next("marrowfen", "1.0", today, {"first", "second"}));
        // A feed without messages gives no result, not a failure.
        QVERIFY(!MessageFeed{}.next("marrowfen", "1.0", today, {}));
    }

    void feedAddressUnderTheSite_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");  // "" when refused
        QTest::addRow("/apps") << "https://e.org/apps" << "https://e.org/apps/messages.json";
        // The trailing slash makes no difference: messages.json goes below /apps either way, with
        // no doubled slash.
        QTest::addRow("/apps/") << "https://e.org/apps/" << "https://e.org/apps/messages.json";
        QTest::addRow("no path") << "https://e.org" << "https://e.org/messages.json";
        // The file name goes into the path, ahead of the query, not onto the end of the whole
        // address.
        QTest::addRow("query kept") << "https://e.org/apps?channel=beta" << "https://e.org/apps/messages.json?channel=beta";
        // The escaped space must come through as it was, neither decoded nor escaped twice as
        // %2520.
        QTest::addRow("escaped path") << "https://e.org/my%20apps" << "https://e.org/my%20apps/messages.json";
        QTest::addRow("plain http refused") << "http://e.org/apps" << "";
        // Plain http is accepted for the loopback address, which lets a local server be used; the
        // port is kept.
        QTest::addRow("http loopback") << "http://127.0.0.1:8080/apps" << "http://127.0.0.1:8080/apps/messages.json";
        QTest::addRow("ftp refused") << "ftp://e.org/apps" << "";
        QTest::addRow("file refused") << "file:///srv/apps" << "";
    }
    void feedAddressUnderTheSite() {
        QFETCH(QString, site);
        QFETCH(QString, address);
        const auto url = MessageFeed::address(QUrl(site));
        // A refused site gives no URL and is turned into an empty string to match the table.
        // FullyEncoded keeps %20 visible in the comparison.
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), address);
    }

    void linkButtonOnlyForWebLinks_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("offered");
        QTest::addRow("https") << "https://e.org/news" << true;
        QTest::addRow("http") << "http://e.org/news" << true;
        // QUrl turns the scheme into lower case when parsing, so the spelling in the feed doesn't
        // matter.
        QTest::addRow("upper-case scheme") << "HTTPS://e.org/news" << true;
        // The next rows are all valid URLs, but their schemes would hand the click to something
        // other than a web page.
        QTest::addRow("file") << "file:///etc/passwd" << false;
        QTest::addRow("javascript") << "javascript:alert(1)" << false;
        QTest::addRow("smb") << "smb://server/share" << false;
        QTest::addRow("custom handler") << "steam://run/1" << false;
        // With one slash, "news" is part of the path and the host is empty, so the right scheme
        // alone isn't enough.
        QTest::addRow("http without host") << "http:/news" << false;
    }
    void linkButtonOnlyForWebLinks() {
        QFETCH(QString, url);
        QFETCH(bool, offered);
        QCOMPARE(AppMessage::linkOffered(QUrl(url)), offered);
    }
};

QTEST_GUILESS_MAIN(MessageFeedTest)
#include "message_feed_test.moc"
