// A seeded rescan against a full scan, on a tree shaped like a home folder, with the change
// journal running: folder nodes of at least the minimum node size, each holding many files.
// The minimum is scaled down from the app's 20 MB with the file sizes, so the tree fits a
// temporary folder.
//
//   rescan [leaf-folders=2000] [files-per-folder=100] [changed-share=0.01]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/change_log.h"
#include "core/disk_scanner.h"
#include "platform/change_journal.h"

using namespace marrowfen;
namespace fs = std::filesystem;

namespace {

constexpr int64_t fileBytes = 4096;
constexpr int64_t minNodeSize = 40 * fileBytes;  // a leaf folder of 100 files is a node

void writeFile(const std::string& path, int64_t bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> data(static_cast<size_t>(bytes), 'x');
    if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::perror("write");
    close(fd);
}

struct Cost {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds of the whole process (the journal's thread included)
};

double processCPU() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename F>
Cost measure(F&& work) {
    const double cpu = processCPU();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processCPU() - cpu};
}

std::optional<DiskScanner::Result> scan(const std::string& root, DiskScanner::Reuse reuse = {}) {
    DiskScanner::Options options;
    options.minNodeSize = minNodeSize;
    options.reuse = std::move(reuse);
    return DiskScanner::scan(root, options);
}

}  // namespace

int main(int argc, char** argv) {
    const int leaves = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int filesPerFolder = argc > 2 ? std::atoi(argv[2]) : 100;
    const double share = argc > 3 ? std::atof(argv[3]) : 0.01;

    std::string base = (fs::temp_directory_path() / "marrowfen-rescan-XXXXXX").string();
    if (!mkdtemp(base.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // Three levels like ~/Projects/<group>/<folder>, with a few loose files per level.
    std::printf("building %d folders of %d files in %s\n", leaves, filesPerFolder, base.c_str());
    std::vector<std::string> leafPaths;
    const int groups = std::max(1, leaves / 50);
    for (int i = 0; i < leaves; ++i) {
        const std::string group = base + "/area" + std::to_string(i % 7) + "/group" + std::to_string(i % groups);
        const std::string leaf = group + "/folder" + std::to_string(i);
        fs::create_directories(leaf);
        for (int f = 0; f < filesPerFolder; ++f) writeFile(leaf + "/file" + std::to_string(f), fileBytes);
        if (i < groups) writeFile(group + "/loose", fileBytes);
        leafPaths.push_back(leaf);
    }

    ChangeJournal journal;
    journal.start(base);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ChangeLog::currentEventID(journal) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto stats = journal.stats();
    std::printf("journal: %zu watches held, budget %zu, %zu folders unwatched\n", stats.watches, stats.budget,
                stats.unwatched);

    // Warm the caches, then the first snapshot as the scan thread takes it.
    scan(base);
    const uint64_t id = ChangeLog::currentEventID(journal);
    auto first = scan(base);
    const Snapshot seed(Date::now(), 0, first->root, first->fileCount, 0, 0, minNodeSize, id, Date::now());

    const int changed = std::max(1, static_cast<int>(leaves * share));
    for (int i = 0; i < changed; ++i)
        writeFile(leafPaths[static_cast<size_t>(i) * leafPaths.size() / static_cast<size_t>(changed)] + "/added",
                  2 * fileBytes);

    std::optional<DiskScanner::Result> full, seeded;
    const Cost fullCost = measure([&] { full = scan(base); });
    size_t reused = 0;
    const Cost seededCost = measure([&] {
        auto changes = ChangeLog::changes(journal, id, base, 60);
        if (!changes) return;
        auto reuse = ChangeLog::reuser(seed, *changes);
        seeded = scan(base, [&](const std::string& path) {
            auto node = reuse(path);
            if (node) ++reused;
            return node;
        });
    });

    std::printf("files %lld, changed folders %d, reused subtrees %zu\n", static_cast<long long>(full->fileCount),
                changed, reused);
    std::printf("%-14s %10s %10s\n", "", "wall ms", "cpu ms");
    std::printf("%-14s %10.1f %10.1f\n", "full scan", fullCost.wall * 1e3, fullCost.cpu * 1e3);
    std::printf("%-14s %10.1f %10.1f\n", "seeded rescan", seededCost.wall * 1e3, seededCost.cpu * 1e3);
    const bool same = seeded && seeded->root == full->root;
    std::printf("ratio: wall %.1f %%, cpu %.1f %%; trees %s\n", 100 * seededCost.wall / fullCost.wall,
                100 * seededCost.cpu / std::max(fullCost.cpu, 1e-9), same ? "identical" : "DIFFER");

    journal.stop();
    fs::remove_all(base);
    return same ? 0 : 1;
}
