#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/detached_pool.h"
#include "app/model/app_model.h"
#include "app/model/cleanup_works.h"
#include "app/model/developer_tools.h"
#include "core/paths.h"
#include "app/model/notifier.h"
#include "model/stand_in_tools.h"
#include "support/fake_clock.h"
#include "support/temp_tree.h"

namespace marrowfen {

namespace testing {

// The result line as the banner shows it: nothing without one.
inline std::optional<QString> message(const AppModel& m) {
    if (!m.cleanups()->hasMessage()) return std::nullopt;
    return m.cleanups()->message();
}

// Shows `s` as the current snapshot, as a finished scan or the history load does.
inline void install(AppModel& m, Snapshot s) { m.snapshots()->show(std::move(s)); }
inline void clearSnapshot(AppModel& m) { m.snapshots()->show(std::nullopt); }

// Lets the model load its (empty) stored history, as start() does.
inline void loadEmptyHistory(AppModel& m) {
    auto done = std::make_shared<bool>(false);
    m.snapshots()->loadHistory([done] { *done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(*done, 20000);  // this load, not an earlier one
}

// Lets every background recompute, measure and save finish and deliver its result.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        detachedPool().waitForDone();
        QCoreApplication::processEvents();
    }
}

// A notifier that posts nowhere, counts permission requests and answers "allowed".
class CountingNotifier final : public Notifier {
public:
    int permissionRequests = 0;
    void post(const NotificationContent&, const QString&) override {}
    void withdraw(const QString&) override {}
    void requestPermission(QObject* context, std::function<void()> done) override {
        ++permissionRequests;
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    }
    void queryAllowed(QObject* context, std::function<void(bool)> done) override {
        QMetaObject::invokeMethod(context, [done] { done(true); }, Qt::QueuedConnection);
    }
};

// Services that touch nothing outside the test: settings in `configFolder`, the given clock, no
// volume, no notification server, no change history, no watched folders. Tests set the rest.
inline ModelServices testServices(std::shared_ptr<FakeClock> clock, std::string configFolder) {
    ModelServices services;
    services.clock = clock;
    services.readVolume = [](const std::string&) { return std::optional<VolumeStatus>(); };
    services.homeFolder = [] { return std::string("/nonexistent-home"); };
    services.makePreferences = [configFolder] {
        return std::make_unique<Preferences>(std::make_shared<Platform::UserDefaults>(configFolder, "settings"));
    };
    // Tools found only in a folder that does not exist: never the machine's own docker or ollama.
    services.makeDeveloperTools = [clock] {
        return std::make_unique<DeveloperTools>(std::make_shared<StandInTools>("/nonexistent-tools"), clock);
    };
    return services;
}

// A model over a temporary store and home folder, with a clock and a volume the test sets.
struct ModelHarness {
    TempTree tree;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::optional<VolumeStatus> reading;  // what the next volume read gives
    int volumeReads = 0;
    std::string home;
    std::unique_ptr<AppModel> model;

    // `configure` may replace further services (tool runners, access probe) before the model
    // is made.
    explicit ModelHarness(std::optional<std::string> homeFolder = std::nullopt,
                          const std::function<void(ModelServices&)>& configure = {}) {
        tree.mkdir("home");
        tree.mkdir("store");
        tree.mkdir("config");
        home = homeFolder.value_or(tree.at("home"));
        ModelServices services = testServices(clock, tree.at("config"));
        services.readVolume = [this](const std::string&) {
            ++volumeReads;
            return reading;
        };
        services.homeFolder = [this] { return home; };
        if (configure) configure(services);
        model = std::make_unique<AppModel>(SnapshotStore(tree.at("store")), std::move(services));
    }
    std::string storeFolder() const { return tree.at("store"); }
};

// A node helper: a folder with children, its size and count the sum of them.
inline Node folder(std::string name, std::vector<Node> children) {
    Node node;
    node.name = std::move(name);
    node.isDirectory = true;
    for (const Node& child : children) {
        node.size += child.size;
        node.fileCount += child.isDirectory ? child.fileCount : 1;
    }
    node.children = std::move(children);
    node.sortChildren();
    return node;
}

inline Node file(std::string name, int64_t size) {
    Node node;
    node.name = std::move(name);
    node.size = size;
    return node;
}

inline Snapshot snapshotOf(Node root, Date date = Date::fromUnix(1'800'000'000)) {
    const int64_t files = root.fileCount;
    return Snapshot(date, 1.0, std::move(root), files, 50'000'000'000, 500'000'000'000, AppModel::minNodeSize,
                    std::nullopt, date);
}

}  // namespace testing
}  // namespace marrowfen
