// What the change journal keeps per watched folder: builds a tree of many folders, lets the
// journal cover it, and prints the process's resident growth divided by the watches it holds.
// Exit status 1 when a watched folder costs more than the limit (300 bytes by default).
//
//   journal_memory [--smoke] [--folders N] [--limit BYTES] [--dir DIR | --watch EXISTING]
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/change_journal.h"

using namespace marrowfen;
namespace fs = std::filesystem;

namespace {

double residentBytes() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

// Home-shaped names: a few short, most of middling length, some long (package folders).
std::string folderName(std::mt19937& random, size_t index) {
    static const char* const stems[] = {"src", "node_modules", "cache", "build", "lib", "assets",
                                        "com.example.application-data", "share", "v1.2.3", "objects"};
    return std::string(stems[random() % std::size(stems)]) + "-" + std::to_string(index);
}

// A tree `folders` large, three to eight levels deep, built breadth-first with a random fan-out.
void makeTree(const std::string& root, size_t folders) {
    std::mt19937 random(7);
    std::vector<std::string> level{root};
    size_t made = 0;
    while (made < folders) {
        std::vector<std::string> next;
        for (const std::string& parent : level) {
            const size_t fanOut = 2 + random() % 12;
            for (size_t i = 0; i < fanOut && made < folders; ++i, ++made) {
                std::string folder = parent + "/" + folderName(random, made);
                if (mkdir(folder.c_str(), 0755) != 0) {
                    std::perror(folder.c_str());
                    std::exit(2);
                }
                next.push_back(std::move(folder));
            }
            if (made >= folders) break;
        }
        level = std::move(next);
    }
}

}  // namespace

int main(int argc, char** argv) {
    size_t folders = 40'000;
    double limit = 300;
    std::string dir;
    std::string existing;  // watch a tree already there instead of building one
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke") {
            folders = 30'000;
        } else if (arg == "--folders" && i + 1 < argc) {
            folders = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--limit" && i + 1 < argc) {
            limit = std::strtod(argv[++i], nullptr);
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--watch" && i + 1 < argc) {
            existing = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--smoke] [--folders N] [--limit BYTES] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    const bool built = existing.empty();
    const std::string base = !built        ? existing
                             : dir.empty() ? fs::temp_directory_path().string() + "/marrowfen-journal-memory"
                                           : dir;
    if (built) {
        fs::remove_all(base);
        fs::create_directories(base);
        makeTree(base, folders);
    } else {
        folders = 0;
    }

    ChangeJournal::Options options;
    options.watchBudget = built ? folders + 16 : 1'000'000;
    ChangeJournal journal(options);
    malloc_trim(0);
    const double before = residentBytes();
    if (!journal.start(base)) {
        std::fprintf(stderr, "the journal did not start\n");
        if (built) fs::remove_all(base);
        return 2;
    }
    while (journal.currentEventID() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Past the journal's quiet interval, when it hands back what the walk used.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const double after = residentBytes();
    const ChangeJournal::Stats stats = journal.stats();
    const size_t watches = stats.watches;
    journal.stop();
    if (built) fs::remove_all(base);

    const double perFolder = watches ? (after - before) / static_cast<double>(watches) : 0;
    std::printf("%zu folders watched: %.1f MiB resident growth, %.0f bytes per watched folder (limit %.0f); "
                "%zu changed folders on record, %zu unwatched\n",
                watches, (after - before) / (1024.0 * 1024.0), perFolder, limit, stats.remembered, stats.unwatched);
    if (watches < folders) {
        std::fprintf(stderr, "only %zu of %zu folders were watched\n", watches, folders + 1);
        return 1;
    }
    return perFolder <= limit ? 0 : 1;
}
