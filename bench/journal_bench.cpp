// The change journal under heavy file activity: parallel archive extractions, a rename storm
// and the deletion of it all, each by child processes (the writers), while the journal watches
// the tree. Prints the journal thread's CPU as a share of the writers' CPU, its peak share of a
// core, the process's resident memory before and after, and whether a seeded rescan equals a
// full one. Exit status 1 when it does not.
//
//   journal_bench [--smoke] [--archive-files N] [--extractions N] [--renames N] [--dir DIR]
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/change_log.h"
#include "core/disk_scanner.h"
#include "platform/change_journal.h"

using namespace marrowfen;
namespace fs = std::filesystem;

namespace {

// No file made here reaches this alone: the largest holds 5,999 bytes against 262,144. The scans
// and the seed snapshot take the same value.
constexpr int64_t minNodeSize = 256 * 1024;  // scaled down with the small files

// Later arguments win, so --smoke placed after --renames overwrites it. homeFolders has no option
// of its own and changes only through --smoke.
struct Settings {
    int archiveFiles = 50'000;  // per extraction
    int extractions = 4;
    int renames = 9'000;
    int homeFolders = 1'500;    // the watched tree before the burst
    std::string dir;
};

// Creates or truncates the file and fills it in chunks of at most 64 KiB; zero bytes leaves an
// empty file. A file that cannot be opened ends the whole process with status 2.
void writeFile(const std::string& path, size_t bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
    static const std::vector<char> data(64 * 1024, 'x');
    while (bytes > 0) {
        const size_t n = std::min(bytes, data.size());
        if (write(fd, data.data(), n) != static_cast<ssize_t>(n)) std::perror("write");
        bytes -= n;
    }
    close(fd);
}

// A package-cache-shaped tree: many small folders a few levels deep, mostly small files.
void makeTree(const std::string& root, int files, int filesPerFolder, uint32_t seed) {
    // The seed is fixed and the generator's sequence is set by the standard, so the same arguments
    // give the same tree on each run.
    std::mt19937 random(seed);
    std::vector<std::string> folders{root};
    int made = 0;
    while (made < files) {
        // The parent is drawn from all folders made so far, the root included, which gives uneven
        // depth. The new folder's number is the list's length, so names never collide: the first
        // is p1, the next p2.
        const std::string parent = folders[random() % folders.size()];
        const std::string folder = parent + "/p" + std::to_string(folders.size());
        fs::create_directories(folder);
        folders.push_back(folder);
        // The outer total also ends this loop, so the last folder takes what remains: 20 files at
        // 8 per folder make folders of 8, 8 and 4.
        for (int i = 0; i < filesPerFolder && made < files; ++i, ++made)
            writeFile(folder + "/f" + std::to_string(i) + ".js", random() % 6000);
    }
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The kernel adds a child's time here only once it has ended and been waited for. A writer still
// running counts as nothing.
double childrenCPU() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The journal's thread: the one thread of this process besides the main one.
pid_t journalThread() {
    // On Linux the main thread's id equals the process id, so the first other id is taken. Call
    // this once the journal runs; another extra thread in the process could be picked instead.
    const pid_t self = getpid();
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (tid != self) return tid;
    }
    return -1;
}

double threadCPU(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The thread's name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so fields are counted from the last one. Skipping two characters lands on field 3.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {  // field 3 is the state
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    // Fields 14 and 15 count clock ticks: at 100 ticks a second, 200 + 50 ticks give 2.5 s, and
    // nothing finer than 10 ms shows.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The kernel gives the figure in KiB, so 51200 reads as 50.0 MiB. The number parser skips the
// leading blanks and stops at the unit.
double residentMiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

pid_t spawn(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when the program could not be started. _exit leaves the parent's buffered
        // output, copied by fork, unprinted; a plain exit would print it twice.
        _exit(127);
    }
    return pid;
}

// Runs the callable in a child process, so its CPU time lands in childrenCPU as a writer's does.
// The child works on a copy of memory: nothing it changes reaches the parent.
template <typename F>
pid_t spawnWork(F&& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    return pid;
}

struct Phase {
    const char* name;
    double writers = 0;
    double journal = 0;
    double peak = 0;  // share of one core, sampled every 100 ms
};

// Waits for the writers while sampling the journal, then until the journal has caught up.
Phase watch(const char* name, std::vector<pid_t> writers, ChangeJournal& journal, pid_t tid, uint64_t since,
            const std::string& root) {
    Phase phase{name};
    // The writers are already running, yet none of their time is lost, as it is added when they
    // are reaped in the loop below. Children reaped earlier, such as the archiving tar, are
    // subtracted out.
    const double writersBefore = childrenCPU();
    const double journalBefore = threadCPU(tid);
    double last = journalBefore;
    auto lastTime = std::chrono::steady_clock::now();
    while (!writers.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        const double cpu = threadCPU(tid);
        // CPU seconds over elapsed seconds: 0.05 s used in a 0.1 s sample is 0.5, half a core.
        // Sampling stops with the last writer, so the catch-up after it does not enter the peak.
        phase.peak = std::max(phase.peak, (cpu - last) / std::chrono::duration<double>(now - lastTime).count());
        last = cpu;
        lastTime = now;
        // With WNOHANG the call returns 0 for a running child and its pid once it has ended, which
        // both reaps it and drops it from the list.
        std::erase_if(writers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; });
    }
    ChangeLog::changes(journal, since, root, 600);  // waits until every queued event is handled
    phase.writers = childrenCPU() - writersBefore;
    // Read after the catch-up above, so the backlog the writers left behind is charged to this
    // phase.
    phase.journal = threadCPU(tid) - journalBefore;
    return phase;
}

std::vector<std::string> foldersBelow(const std::string& root) {
    std::vector<std::string> out;
    // The root itself is not listed. The symlink test is needed because is_directory follows
    // links.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_directory() && !it->is_symlink()) out.push_back(it->path().string());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--smoke") {
            settings.archiveFiles = 2'000;
            settings.extractions = 2;
            settings.renames = 300;
            settings.homeFolders = 100;
        } else if (arg == "--archive-files") {
            settings.archiveFiles = std::stoi(next());
        } else if (arg == "--extractions") {
            settings.extractions = std::stoi(next());
        } else if (arg == "--renames") {
            settings.renames = std::stoi(next());
        } else if (arg == "--dir") {
            settings.dir = next();
        } else {
            std::fprintf(stderr, "usage: %s [--smoke] [--archive-files N] [--extractions N] [--renames N] [--dir DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::string base = settings.dir.empty() ? fs::temp_directory_path().string() + "/marrowfen-journal-bench"
                                                  : settings.dir;
    // Whatever stands at this path is deleted with all its contents, now and again at the end, so
    // --dir must name a folder that can go.
    fs::remove_all(base);
    const std::string root = base + "/home";
    const std::string source = base + "/archive-source";
    const std::string archive = base + "/archive.tar";
    fs::create_directories(root);

    std::printf("building: a home tree of %d folders, an archive of %d files\n", settings.homeFolders,
                settings.archiveFiles);
    // 1,500 folders of 20 files make 30,000 files by default. Both trees are built before the
    // journal starts, and the archive lies outside the watched root.
    makeTree(root, settings.homeFolders * 20, 20, 1);
    makeTree(source, settings.archiveFiles, 8, 2);
    if (const pid_t tar = spawn({"tar", "-cf", archive, "-C", source, "."}); waitpid(tar, nullptr, 0) != tar) return 2;
    fs::remove_all(source);
    ::sync();

    ChangeJournal journal;
    if (!journal.start(root)) {
        std::fprintf(stderr, "the journal did not start\n");
        return 2;
    }
    while (journal.currentEventID() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t tid = journalThread();
    // Taken before the scan, so a change made while the scan runs counts as later than the seed
    // and is reported to the rescan.
    const uint64_t since = ChangeLog::currentEventID(journal);
    DiskScanner::Options options;
    options.minNodeSize = minNodeSize;
    auto first = DiskScanner::scan(root, options);
    if (!first) return 2;
    const Snapshot seed(Date::now(), 0, first->root, first->fileCount, 0, 0, minNodeSize, since, Date::now());
    // The scan result is dropped before memory is read, while the seed must live on for the
    // rescan.
    first.reset();
    const double memoryBefore = residentMiB();

    std::vector<Phase> phases;
    std::vector<pid_t> writers;
    for (int i = 0; i < settings.extractions; ++i) {
        const std::string target = root + "/extract-" + std::to_string(i);
        fs::create_directories(target);
        // The extractions run side by side, each into its own folder, and are all started before
        // the first sample.
        writers.push_back(spawn({"tar", "-xf", archive, "-C", target}));
    }
    phases.push_back(watch("archive extractions", writers, journal, tid, since, root));

    // Renames of folders deepest first, so each later one still finds its folder.
    std::vector<std::string> folders = foldersBelow(root + "/extract-0");
    // A folder's path is always longer than its parent's, so sorting by length alone puts p1/p7
    // ahead of p1.
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // The setting is an upper limit: 50,000 files at 8 per folder give 6,250 folders in one
    // extraction, so 9,000 asked for become 6,250.
    folders.resize(std::min<size_t>(folders.size(), static_cast<size_t>(settings.renames)));
    const size_t renames = folders.size();
    writers = {spawnWork([&] {
        for (const std::string& folder : folders) std::rename(folder.c_str(), (folder + "-renamed").c_str());
    })};
    phases.push_back(watch("rename storm", writers, journal, tid, since, root));

    // The seeded rescan, while the new files are there.
    ::sync();
    // Stays false when the journal cannot tell what changed or a scan fails, and the run then ends
    // with status 1.
    bool equal = false;
    if (auto changes = ChangeLog::changes(journal, since, root, 60)) {
        // Both scans share the same options apart from the reuse of the seed, so a difference
        // between their trees comes from that reuse or from a change between the scans.
        DiskScanner::Options seeded = options;
        seeded.reuse = ChangeLog::reuser(seed, *changes);
        seeded.reusedFrom = ChangeLog::readFrom(seed);
        const auto rescan = DiskScanner::scan(root, seeded);
        const auto full = DiskScanner::scan(root, options);
        equal = rescan && full && rescan->root == full->root;
    }

    // The renamed folders all lie below extract-0, whose own name is unchanged, so these paths
    // still cover everything extracted.
    writers.clear();
    for (int i = 0; i < settings.extractions; ++i)
        writers.push_back(spawn({"rm", "-rf", root + "/extract-" + std::to_string(i)}));
    phases.push_back(watch("deletion", writers, journal, tid, since, root));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // past the journal's quiet interval
    const double memoryAfter = residentMiB();

    std::printf("%d extractions of %d files, %zu folder renames, then everything deleted\n\n", settings.extractions,
                settings.archiveFiles, renames);
    std::printf("| phase | writers' CPU s | journal CPU s | journal / writers | journal's peak of a core |\n");
    std::printf("|---|---|---|---|---|\n");
    Phase total{"all"};
    for (const Phase& p : phases) {
        std::printf("| %s | %.2f | %.2f | %.1f%% | %.0f%% |\n", p.name, p.writers, p.journal,
                    p.writers > 0 ? 100 * p.journal / p.writers : 0.0, 100 * p.peak);
        total.writers += p.writers;
        total.journal += p.journal;
        // CPU times add up over the phases, but the peak is the highest of them, since the phases
        // run one after another.
        total.peak = std::max(total.peak, p.peak);
    }
    std::printf("| all | %.2f | %.2f | %.1f%% | %.0f%% |\n\n", total.writers, total.journal,
                total.writers > 0 ? 100 * total.journal / total.writers : 0.0, 100 * total.peak);
    std::printf("process memory: %.1f MiB before, %.1f MiB after the files are gone\n", memoryBefore, memoryAfter);
    std::printf("seeded rescan equals a full one: %s\n", equal ? "yes" : "NO");
    std::printf("queue overflows: %llu\n", static_cast<unsigned long long>(journal.stats().overflows));
    journal.stop();
    fs::remove_all(base);
    // Only the comparison decides between 0 and 1; overflows and CPU shares are just printed.
    // Status 2 stands for bad arguments or a failed set-up.
    return equal ? 0 : 1;
}
