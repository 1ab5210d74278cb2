/*
 * Checks how the app's settings dictionary becomes a service configuration, and which usage
 * endpoints are accepted. The dictionary holds QVariants, so a value may have the wrong type; the
 * tables pin that such a value counts as missing instead of being converted. What missing means
 * depends on the field: no site or slug, an empty version, or the application's own name as the
 * display name. The last tests cover the conditions for updates, a build without settings and the
 * rules for the usage address.
 */
#include <QCoreApplication>
#include <QTest>

#include "app/model/bundle_info.h"
#include "services/service_config.h"

using namespace marrowfen;
using namespace marrowfen::services;

namespace {

// Turns the key constants into the QString that QVariantMap uses for its keys.
QString key(const char* k) { return QString::fromLatin1(k); }

}  // namespace

class ServiceConfigTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before the other slots. The name set here is what the rows without a usable
    // display name expect, so it has to match their last column.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("marrowfen-tests")); }

    void readsTheDictionary_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("site");  // "" when absent
        QTest::addColumn<QString>("slug");  // "<none>" when absent
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");

        // A complete dictionary as the starting point, so that each row below differs from it in
        // one key.
        const QVariantMap full{{key(BundleInfo::siteKey), QStringLiteral("https://apps.example.org/apps")},
                               {key(BundleInfo::slugKey), QStringLiteral("marrowfen")},
                               {key(BundleInfo::versionKey), QStringLiteral("1.4")},
                               {key(BundleInfo::displayNameKey), QStringLiteral("Marrowfen")}};
        // insert() overwrites an existing key, so this swaps the value and keeps the other three
        // entries.
        auto with = [&](const char* k, QVariant value) {
            QVariantMap out = full;
            out.insert(key(k), value);
            return out;
        };
        auto without = [&](const char* k) {
            QVariantMap out = full;
            out.remove(key(k));
            return out;
        };
        QTest::addRow("everything") << full << "https://apps.example.org/apps" << "marrowfen" << "1.4" << "Marrowfen";
        QTest::addRow("no site key") << without(BundleInfo::siteKey) << "" << "marrowfen" << "1.4" << "Marrowfen";
        // QVariant could turn 42 into text, so the empty result shows that the type is checked
        // before the value is used.
        QTest::addRow("site is a number") << with(BundleInfo::siteKey, 42) << "" << "marrowfen" << "1.4" << "Marrowfen";
        QTest::addRow("site not a URL") << with(BundleInfo::siteKey, QStringLiteral("ht tp://bad host"))
                                        << "" << "marrowfen" << "1.4" << "Marrowfen";
        // A valid relative URL, yet useless as a site because it names neither scheme nor host. It
        // counts as absent, just like the malformed and the empty one.
        QTest::addRow("site relative") << with(BundleInfo::siteKey, QStringLiteral("/apps")) << ""
                                       << "marrowfen" << "1.4" << "Marrowfen";
        QTest::addRow("site empty") << with(BundleInfo::siteKey, QString()) << "" << "marrowfen" << "1.4" << "Marrowfen";
        QTest::addRow("no slug") << without(BundleInfo::slugKey) << "https://apps.example.org/apps" << "<none>"
                                 << "1.4" << "Marrowfen";
        // A list with a single string would convert to that very string in QVariant. Expecting no
        // slug makes sure that no such conversion takes place.
        QTest::addRow("slug is a list") << with(BundleInfo::slugKey, QStringList{QStringLiteral("marrowfen")})
                                        << "https://apps.example.org/apps" << "<none>" << "1.4" << "Marrowfen";
        // Unlike site and slug, the version has no absent state: missing, empty and wrongly typed
        // all end as an empty string, which ranks below any minimum version in the message feed.
        QTest::addRow("no version") << without(BundleInfo::versionKey) << "https://apps.example.org/apps"
                                    << "marrowfen" << "" << "Marrowfen";
        QTest::addRow("empty version") << with(BundleInfo::versionKey, QString()) << "https://apps.example.org/apps"
                                       << "marrowfen" << "" << "Marrowfen";
        // The number would print as "1.4", the same text as in the full dictionary, so this row
        // would be easy to miss if the value were converted.
        QTest::addRow("version is a number") << with(BundleInfo::versionKey, 1.4) << "https://apps.example.org/apps"
                                             << "marrowfen" << "" << "Marrowfen";
        QTest::addRow("no display name") << without(BundleInfo::displayNameKey) << "https://apps.example.org/apps"
                                         << "marrowfen" << "1.4" << "marrowfen-tests";
        // Falls back like a missing name; converted, the card texts would speak of an app called
        // "true".
        QTest::addRow("display name is a bool") << with(BundleInfo::displayNameKey, true)
                                                << "https://apps.example.org/apps" << "marrowfen" << "1.4"
                                                << "marrowfen-tests";
    }
    void readsTheDictionary() {
        QFETCH(QVariantMap, info);
        QFETCH(QString, site);
        QFETCH(QString, slug);
        QFETCH(QString, version);
        QFETCH(QString, name);
        const ServiceConfig config = ServiceConfig::from(info);
        // Writes an absent site as an empty string. That is unambiguous because an empty site is
        // itself read as absent.
        QCOMPARE(config.site ? config.site->toString() : QString(), site);
        // The placeholder keeps a missing slug apart from an empty one, which an empty string in
        // the table could not do.
        QCOMPARE(config.slug.value_or(QStringLiteral("<none>")), slug);
        QCOMPARE(config.version, version);
        QCOMPARE(config.name, name);
    }

    void updatesNeedIdentifierAndFeedKey_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<bool>("configured");
        const QString id = key(BundleInfo::identifierKey), feed = key(BundleInfo::updateFeedKey);
        QTest::addRow("nothing") << QVariantMap{} << false;
        QTest::addRow("no identifier") << QVariantMap{{feed, QStringLiteral("https://example.org/update.json")}} << false;
        // The feed address is fine here, so the wrongly typed identifier alone has to turn updates
        // off.
        QTest::addRow("identifier not a string") << QVariantMap{{id, 7}, {feed, QStringLiteral("https://e.org/u")}}
                                                 << false;
        QTest::addRow("no feed key") << QVariantMap{{id, QStringLiteral("app.marrowfen")}} << false;
        // The feed key only has to be present: an empty address still counts as configured, while
        // the row above, without the key, does not.
        QTest::addRow("empty feed key") << QVariantMap{{id, QStringLiteral("app.marrowfen")}, {feed, QString()}}
                                        << true;
        QTest::addRow("both") << QVariantMap{{id, QStringLiteral("app.marrowfen")},
                                             {feed, QStringLiteral("https://example.org/update.json")}}
                              << true;
    }
    void updatesNeedIdentifierAndFeedKey() {
        QFETCH(QVariantMap, info);
        QFETCH(bool, configured);
        QCOMPARE(ServiceConfig::from(info).updatesConfigured, configured);
    }

    // Reads the values compiled into the test itself, so it holds only when the build was given no
    // settings; a site or slug set at build time makes it fail.
    void defaultBuildConfiguresNothing() {
        // What a build without settings compiles in: no site, slug, feed or usage endpoint.
        const ServiceConfig config = ServiceConfig::from(ServiceConfig::bundleDictionary());
        QVERIFY(!config.site);
        QVERIFY(!config.slug);
        QVERIFY(!config.updatesConfigured);
        QVERIFY(!UsageEndpoint::fromBuild().usable());
    }

    void usageEndpointMustBeAServiceUrl_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("usable");
        QTest::addRow("https") << "https://eu.example.com/i/v0/e/" << "phc_key" << true;
        // The address is acceptable on its own, so this row shows that an endpoint without a key
        // stays unused.
        QTest::addRow("no key") << "https://eu.example.com/i/v0/e/" << "" << false;
        QTest::addRow("plain http") << "http://eu.example.com/i/v0/e/" << "phc_key" << false;
        // Plain http passes only for a loopback address written as a number, in IPv4 or IPv6 form.
        // The name localhost is refused two rows below, since a name depends on how it is
        // resolved; the feed address follows the same rule.
        QTest::addRow("http loopback") << "http://127.0.0.1:8080/i/v0/e/" << "phc_key" << true;
        QTest::addRow("http loopback v6") << "http://[::1]:8080/i/v0/e/" << "phc_key" << true;
        QTest::addRow("http localhost name") << "http://localhost:8080/i/v0/e/" << "phc_key" << false;
        QTest::addRow("empty") << "" << "phc_key" << false;
        QTest::addRow("file") << "file:///tmp/x" << "phc_key" << false;
    }
    void usageEndpointMustBeAServiceUrl() {
        QFETCH(QString, endpoint);
        QFETCH(QString, key);
        QFETCH(bool, usable);
        // The outer parentheses are needed because the comma between the braces would otherwise be
        // taken as separating arguments of QCOMPARE.
        QCOMPARE((UsageEndpoint{QUrl(endpoint), key}.usable()), usable);
    }
};

QTEST_GUILESS_MAIN(ServiceConfigTest)
#include "service_config_test.moc"
