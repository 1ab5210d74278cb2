/*
 * Checks how the application's services start and how long they live, using a rig with a
 * controllable clock. start() brings up the notices and, if asked, one update service, which the
 * model reaches through Updates::shared(). Repeated calls must not create a second set. Each rig
 * is declared before the services that take their context from it, so it is destroyed after them.
 */
#include <QTest>

#include "app/model/updates.h"
#include "services/notices.h"
#include "services_harness.h"

using namespace marrowfen;
using namespace marrowfen::services;
using namespace marrowfen::testing;

namespace {

// Adds an update feed address to the bundle information. The map is taken by value, so the
// caller's own is not changed.
QVariantMap withFeed(QVariantMap info) {
    info.insert(QString::fromLatin1(BundleInfo::updateFeedKey), QStringLiteral("https://example.org/update.json"));
    return info;
}

}  // namespace

class AppServicesTest : public QObject {
    Q_OBJECT
private slots:
    void startTwiceMakesOneOfEach() {
        ServicesRig rig;
        AppServices services(rig.context(withFeed(configuredDictionary({}))));
        services.start(true);
        services.start(true);
        QCOMPARE(services.updateServicesMade(), 1);
        QVERIFY(services.notices()->isStarted());
        // The notices' 8-s wake and daily timer, and the update service's schedule: one each.
        QCOMPARE(rig.clock->pendingTimers(), size_t(3));
    }

    void startWithoutUpdatesLeavesThemUnmade() {
        ServicesRig rig;
        AppServices services(rig.context(withFeed(configuredDictionary({}))));
        services.start(false);
        QCOMPARE(services.updateServicesMade(), 0);
        QVERIFY(services.notices()->isStarted());
    }

    void startNeedsAnIdentifier() {
        ServicesRig rig;
        QVariantMap info = withFeed(configuredDictionary({}));
        // Without an identifier start() sets up nothing, not even a timer, although updates were
        // requested.
        info.remove(QString::fromLatin1(BundleInfo::identifierKey));
        AppServices services(rig.context(info));
        services.start(true);
        QVERIFY(!services.notices()->isStarted());
        QCOMPARE(rig.clock->pendingTimers(), size_t(0));
    }

    void theModelSeesTheSameService() {
        ServicesRig rig;
        {
            // The inner block ends the services' life before the last check: the shared pointer
            // must be null again, not dangling.
            AppServices services(rig.context(withFeed(configuredDictionary({}))));
            services.provideUpdates();
            Updates* first = Updates::shared();
            QVERIFY(first != nullptr);
            services.start(true);
            // provideUpdates() already made the service, so start() has to take it over and not
            // make another.
            QCOMPARE(Updates::shared(), first);
            QCOMPARE(services.updateServicesMade(), 1);
        }
        QVERIFY(Updates::shared() == nullptr);
    }
};

QTEST_GUILESS_MAIN(AppServicesTest)
#include "app_services_test.moc"
