// The model driven headless as the application drives it: first start, the first scan, a
// clean-up behind its confirmation, a restart that reads the history back, and the start-up
// checks on a clock the test moves.
#include <QTest>
#include <QThreadPool>

#include <filesystem>

#include "model_harness.h"
#include "app/model/notifier.h"
#include "stand_in_tools.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::settle;
using marrowfen::testing::CountingNotifier;
namespace fs = std::filesystem;

namespace {

}  // namespace

class AppModelIntegrationTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartToRestart() {
        ::testing::XdgGuard xdg;
        QLocale::setDefault(QLocale("en_US"));
        marrowfen::testing::TempTree tree;
        tree.file("home/Downloads/installer.iso", 30'000'000);
        tree.file("home/Videos/holiday.mkv", 25'000'000);
        tree.mkdir("store");
        tree.mkdir("config");
        tree.mkdir("bin");
        const std::string home = tree.at("home");
        auto clock = std::make_shared<marrowfen::testing::FakeClock>();
        auto notifier = std::make_shared<CountingNotifier>();
        auto tools = std::make_shared<marrowfen::testing::StandInTools>(tree.at("bin"));
        std::optional<VolumeStatus> reading = VolumeStatus{"Disk", 500'000'000'000, 100'000'000'000};

        auto makeModel = [&] {
            ModelServices services = marrowfen::testing::testServices(clock, tree.at("config"));
            services.readVolume = [&reading](const std::string&) { return reading; };
            services.homeFolder = [home] { return home; };
            services.notifier = notifier;
            services.toolRunner = tools;
            return std::make_unique<AppModel>(SnapshotStore(tree.at("store")), std::move(services));
        };

        // ---- first launch: nothing stored, not started
        auto model = makeModel();
        int statusCalls = 0;
        QObject::connect(&*model, &AppModel::statusChange, [&] { ++statusCalls; });
        model->start();
        QCOMPARE(statusCalls, 1);
        settle();
        QVERIFY(model->snapshots()->historyLoaded());
        QVERIFY(!model->snapshots()->shown() && model->snapshots()->entries().empty());
        QVERIFY(!model->scanning()->progress());
        QCOMPARE(notifier->permissionRequests, 0);

        // ---- the welcome page's first start
        model->begin();
        QVERIFY(model->prefs()->hasStarted());
        QCOMPARE(model->prefs()->scope(), ScanScope::disk);
        QCOMPARE(notifier->permissionRequests, 1);
        QVERIFY(model->scanning()->progress());
        // Not the whole disk of the test machine: the home folder is scanned instead.
        model->scanning()->cancelScan();
        model->prefs()->setScope(ScanScope::home);
        model->scanning()->scan();
        QVERIFY(model->scanning()->progress());
        QTRY_VERIFY_WITH_TIMEOUT(!model->scanning()->progress(), 30000);
        settle();
        QVERIFY(model->snapshots()->shown());
        QCOMPARE(model->snapshots()->shown()->rootPath(), home);
        const std::string installer = home + "/Downloads/installer.iso";
        const Node* node = model->snapshots()->shown()->node(installer);
        QVERIFY(node);
        const int64_t installerSize = node->size;
        const int64_t rootBefore = model->snapshots()->shown()->root.size;
        QCOMPARE(model->snapshots()->entries().size(), size_t(1));
        QVERIFY(model->lists()->largestFiles()->items().size() >= 2);

        // ---- a clean-up behind its confirmation
        model->cleanups()->confirmDelete(installer, "installer.iso", installerSize, "This removes it for good.");
        QCOMPARE(model->cleanups()->confirmation()->current()->title, "Delete permanently?");
        reading->free += installerSize;  // the volume shows the freed space
        model->cleanups()->confirmation()->confirm();
        // The work ran and the path was measured again; the line follows a second later.
        QTRY_VERIFY_WITH_TIMEOUT(model->snapshots()->shown()->node(installer) == nullptr, 20000);
        QVERIFY(model->cleanups()->running().count(installer));
        QVERIFY(!marrowfen::testing::message(*model));
        clock->advance(1.0);
        QVERIFY(model->cleanups()->running().empty());
        QCOMPARE(marrowfen::testing::message(*model).value_or("-"), "Deleted installer.iso.");
        QVERIFY(!fs::exists(installer));
        QVERIFY(model->snapshots()->shown()->node(installer) == nullptr);
        QCOMPARE(model->snapshots()->shown()->root.size, rootBefore - installerSize);
        settle();  // the edited snapshot reaches its file
        model.reset();

        // ---- a restart seven hours later reads the edited scan back
        clock->advance(7 * 3600.0);
        model = makeModel();
        QVERIFY(model->prefs()->hasStarted());
        model->start();
        settle();
        QVERIFY(model->snapshots()->historyLoaded());
        QVERIFY(model->snapshots()->shown());
        QVERIFY(model->snapshots()->shown()->node(installer) == nullptr);
        QCOMPARE(model->snapshots()->shown()->root.size, rootBefore - installerSize);
        QCOMPARE(model->snapshots()->entries().size(), size_t(1));
        QVERIFY(!marrowfen::testing::message(*model));
        QCOMPARE(notifier->permissionRequests, 2);

        // ---- the start-up checks: stale for the 6-hour interval, space fine: a scan 180 s on
        QVERIFY(!model->scanning()->progress());
        clock->advance(179);
        QVERIFY(!model->scanning()->progress());
        clock->advance(1);
        QVERIFY(model->scanning()->progress());
        QTRY_VERIFY_WITH_TIMEOUT(!model->scanning()->progress(), 30000);
        settle();
        QCOMPARE(model->snapshots()->entries().size(), size_t(2));
        QVERIFY(model->snapshots()->baselineEntry().has_value());
        QVERIFY(model->snapshots()->shown()->node(home + "/Videos/holiday.mkv"));
    }
};

QTEST_GUILESS_MAIN(AppModelIntegrationTest)
#include "app_model_integration_test.moc"
