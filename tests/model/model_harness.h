#pragma once

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/app_model.h"
#include "core/paths.h"
#include "support/fake_clock.h"
#include "support/temp_tree.h"

namespace marrowfen {

// Reaches the model's private operations and setters from tests.
struct AppModelTestAccess {
    static std::optional<SnapshotStore::Entry> defaultBaseline(const AppModel& m) { return m.defaultBaseline(); }
    static bool isStale(const AppModel& m, double olderThan) { return m.isStale(olderThan); }
    static void setHistory(AppModel& m, std::vector<SnapshotStore::Entry> h) { m.setHistory(std::move(h)); }
    static void setDeviceBackups(AppModel& m, std::vector<DeviceBackup> b) { m.setDeviceBackups(std::move(b)); }
    static void setScanProgress(AppModel& m, std::optional<DiskScanner::Progress> p) { m.setScanProgress(p); }
    static void clearSnapshot(AppModel& m) {
        m.setSnapshot(nullptr);
        m.raiseRevision();
    }
    static void scanFinished(AppModel& m, std::optional<Snapshot> s, std::optional<QString> failure,
                             const CancelFlagRef& flag) {
        m.scanFinished(std::move(s), std::move(failure), flag);
    }
    static bool hasSchedulerCompletion(const AppModel& m) { return bool(m.schedulerCompletion_); }
    static const BackgroundScheduler* scheduler(const AppModel& m) { return m.scheduler_.get(); }
    static void setHistoryLoaded(AppModel& m, bool loaded) { m.setHistoryLoaded(loaded); }
    static void setScanExpectedBytes(AppModel& m, int64_t bytes) { m.setScanExpectedBytes(bytes); }
    static void setScanStartedAt(AppModel& m, std::optional<Date> date) { m.setScanStartedAt(date); }
    static void setGrowth(AppModel& m, std::vector<Growth> g) { m.setGrowth(std::move(g)); }
    static void requestNotificationPermission(AppModel& m) { m.requestNotificationPermission(); }
    static void refreshNotificationStatus(AppModel& m) { m.refreshNotificationStatus(); }
    static void install(AppModel& m, Snapshot s) {
        m.setSnapshot(std::make_shared<const Snapshot>(std::move(s)));
        m.raiseRevision();
    }
};
using Access = AppModelTestAccess;

namespace testing {

// A model over a temporary store and home folder, with a clock and a volume the test sets.
struct ModelHarness {
    TempTree tree;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::optional<VolumeStatus> reading;  // what the next volume read gives
    int volumeReads = 0;
    std::string home;
    std::unique_ptr<AppModel> model;

    // `adjust` may replace further services before the model is made.
    explicit ModelHarness(std::optional<std::string> homeFolder = std::nullopt,
                          const std::function<void(ModelServices&)>& adjust = {}) {
        tree.mkdir("home");
        tree.mkdir("store");
        tree.mkdir("config");
        home = homeFolder.value_or(tree.at("home"));
        ModelServices services = ModelServices::standard();
        services.clock = clock;
        services.readVolume = [this](const std::string&) {
            ++volumeReads;
            return reading;
        };
        services.homeFolder = [this] { return home; };
        // Settings live in the test's own folder, never in the user's.
        services.makePreferences = [folder = tree.at("config")] {
            return std::make_unique<Preferences>(std::make_shared<Platform::UserDefaults>(folder, "settings"));
        };
        services.makeDeveloperTools = [clock = clock] { return std::make_unique<DeveloperTools>(nullptr, clock); };
        if (adjust) adjust(services);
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
