// Ten edits of a large shown snapshot with a baseline, through the real model: each edit
// copies the tree, saves it and recomputes every list and the growth against the baseline.
// The baseline file must be decoded once for all of them, not once per edit.
//
//   model_edits [nodes]     (default 50,000)
//
// Prints the time of one baseline decode, the mean time of an edit until its lists are in, and
// the number of baseline decodes; exits with 1 when that number is not 1.
#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/model/detached_pool.h"
#include "app/model/app_model.h"

using namespace marrowfen;
using Wall = std::chrono::steady_clock;

namespace {

// A tree of about `count` nodes below `rootPath`, fan-out 8; leaves are files of 20 MB to 1 GB.
Node makeTree(size_t count, const std::string& rootPath, uint64_t seed, std::vector<std::string>& leaves) {
    std::mt19937_64 random(seed);
    size_t made = 1;
    std::function<Node(int, const std::string&, const std::string&)> build = [&](int depth, const std::string& name,
                                                                                 const std::string& path) {
        Node node;
        node.name = name;
        node.isDirectory = true;
        if (depth < 7) {
            for (int i = 0; i < 8 && made < count; ++i) {
                ++made;
                const std::string child = "folder-" + std::to_string(depth) + "-" + std::to_string(i);
                node.children.push_back(build(depth + 1, child, path + "/" + child));
            }
        }
        if (node.children.empty()) {
            node.isDirectory = false;
            node.size = 20'000'000 + int64_t(random() % 1'000'000'000);
            node.modified = Date::fromUnix(1'700'000'000);
            leaves.push_back(path);
        } else {
            for (const Node& child : node.children) {
                node.size += child.size;
                node.fileCount += child.isDirectory ? child.fileCount : 1;
            }
            node.sortChildren();
        }
        return node;
    };
    return build(0, rootPath, rootPath);
}

// Lets every recompute and measure finish and land on the main thread.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        detachedPool().waitForDone();
        QCoreApplication::processEvents();
    }
}

double msSince(Wall::time_point start) {
    return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const size_t nodes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50'000;

    char pattern[] = "/tmp/marrowfen-model-edits-XXXXXX";
    if (!::mkdtemp(pattern)) return 2;
    const std::filesystem::path folder(pattern);
    const std::string home = (folder / "home").string();
    std::filesystem::create_directories(folder / "store");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_directories(home);

    // The baseline a day before the shown snapshot; the sizes differ, so growth has work.
    std::vector<std::string> leaves, unused;
    const SnapshotStore store((folder / "store").string());
    const Date now = Date::now();
    Snapshot baseline(now.adding(-86'400), 1.0, makeTree(nodes, home, 1, unused), 0, 0, 0, AppModel::minNodeSize);
    Snapshot current(now.adding(-60), 1.0, makeTree(nodes, home, 2, leaves), 0, 0, 0, AppModel::minNodeSize);
    if (!std::holds_alternative<SnapshotStore::Entry>(store.save(baseline)) ||
        !std::holds_alternative<SnapshotStore::Entry>(store.save(current)))
        return 2;

    auto decodeStart = Wall::now();
    const auto entries = store.entries();
    const bool decoded = StoreCalls::load(store, entries.back()).has_value();
    const double decodeMs = msSince(decodeStart);

    int exitCode = 0;
    {
        ModelServices services;
        services.clock = Clock::system();
        services.readVolume = [](const std::string&) { return std::optional<VolumeStatus>(); };
        services.homeFolder = [home] { return home; };
        const std::string config = (folder / "config").string();
        services.makePreferences = [config] {
            return std::make_unique<Preferences>(std::make_shared<Platform::UserDefaults>(config, "settings"));
        };
        services.makeDeveloperTools = [clock = services.clock] { return std::make_unique<DeveloperTools>(nullptr, clock); };
        AppModel model(store, std::move(services));

        bool loaded = false;
        model.snapshots()->loadHistory([&] { loaded = true; });
        while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        const int before = model.snapshots()->baselineDecodes();

        double total = 0;
        constexpr int edits = 10;
        for (int i = 0; i < edits; ++i) {
            const std::string path = leaves[size_t(i) * leaves.size() / edits];
            const auto start = Wall::now();
            model.snapshots()->applyEdit(path, [&](Snapshot& s) { return s.remove(path); });
            settle();
            total += msSince(start);
        }
        const int decodes = model.snapshots()->baselineDecodes();
        std::printf("snapshot of %zu nodes, baseline of the same shape\n", nodes);
        std::printf("one baseline decode:          %8.1f ms%s\n", decodeMs, decoded ? "" : " (failed)");
        std::printf("one edit until its lists:     %8.1f ms (mean of %d, save running beside)\n", total / edits, edits);
        std::printf("baseline decodes: %d at start, %d after %d edits\n", before, decodes, edits);
        std::printf("growth rows: %d\n", model.lists()->growth()->count());
        if (decodes != 1) exitCode = 1;
    }
    std::filesystem::remove_all(folder);
    return exitCode;
}
