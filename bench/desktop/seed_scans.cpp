// Stores a scan of a folder as if the program had made it DAYS ago: the desktop benchmark seeds
// a fresh home with two scans this way, so the program starts over a history and its panel
// shows what grew, the largest files and the suggestions, as it does for a returning user.
// Runs with the HOME (and XDG_DATA_HOME) the program will use.
// Usage: seed_scans --tree DIR [--days-ago DAYS]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "core/date.h"
#include "core/disk_scanner.h"
#include "core/snapshot.h"
#include "core/snapshot_store.h"
#include "core/volume_status.h"

using namespace marrowfen;

int main(int argc, char** argv) {
    std::string tree;
    double daysAgo = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--tree") tree = argv[i + 1];
        if (flag == "--days-ago") daysAgo = std::atof(argv[i + 1]);
    }
    if (tree.empty()) {
        std::fprintf(stderr, "usage: seed_scans --tree DIR [--days-ago DAYS]\n");
        return 2;
    }
    DiskScanner::Options options;
    auto scanned = DiskScanner::scan(tree, options);
    if (!scanned) {
        std::fprintf(stderr, "seed_scans: cannot scan %s\n", tree.c_str());
        return 1;
    }
    const auto volume = VolumeStatus::current(tree);
    const Date date = Date::now().adding(-daysAgo * 86400);
    const int64_t files = scanned->fileCount;
    Snapshot snapshot(date, 1.0, std::move(scanned->root), files, volume ? volume->free : 0, volume ? volume->total : 0,
                      options.minNodeSize, std::nullopt, date);
    if (std::holds_alternative<SnapshotStore::Error>(SnapshotStore::standard().save(snapshot))) {
        std::fprintf(stderr, "seed_scans: cannot store the scan of %s\n", tree.c_str());
        return 1;
    }
    return 0;
}
