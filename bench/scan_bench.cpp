// Times a full DiskScanner::scan of one large, reproducible tree against du, ncdu and gdu, and
// checks that our totals equal those computed from find. See bench/README.md.
//
//   scan_bench [--tree DIR] [--runs N] [--smoke]
//   scan_bench --scan DIR          (internal: one scan, prints "files bytes")

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/disk_scanner.h"
#include "platform/write_all.h"

// Builds a reproducible tree, checks the scanner's file and byte totals against sums taken from
// find, then times the scanner, du, ncdu and gdu on it and prints medians and ratios. The scanner
// is run as a program too: the bench starts itself with --scan, so it passes through the same
// launch and accounting as its rivals. main sends Launcher one request at a time over a pipe and
// blocks until the reply. The launcher has to be forked before the tree is built. Once the tools
// have run, the exit status depends on the totals, not on the timings.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The folder count includes the root. The file count covers regular files, hard links and symbolic
// links together.
struct TreeShape {
    int folders;
    int files;
};

// 416,000 entries in 32,000 folders are 13 per folder on average.
constexpr TreeShape kFull{32'000, 416'000};
constexpr TreeShape kSmoke{150, 2'000};

// ---- the tree -------------------------------------------------------------------------

// Deterministic everywhere: raw 64-bit draws, no library distributions.
struct Draw {
    std::mt19937_64 engine{20'261'218};
    // n must be above 0. Each call advances the engine, so one draw more or fewer changes the rest
    // of the tree.
    uint64_t below(uint64_t n) { return engine() % n; }
};

// Half the files have 0 to 512 bytes, 47% have 512 to 8,191, just under 3% have 8,192 to 65,535,
// and 2 in 10,000 have from 1 MiB to just under 4 MiB.
int64_t fileSize(Draw& draw) {
    const uint64_t r = draw.below(10'000);
    if (r < 5'000) return static_cast<int64_t>(draw.below(513));              // tiny
    if (r < 9'700) return 512 + static_cast<int64_t>(draw.below(7'680));      // small
    if (r < 9'998) return 8'192 + static_cast<int64_t>(draw.below(57'344));   // medium
    return (1 << 20) + static_cast<int64_t>(draw.below(3 << 20));              // a few large ones
}

bool writeFile(const std::string& path, int64_t size) {
    // As large as the biggest size fileSize can give, so one write can cover a whole file. Static,
    // so it is filled once.
    static const std::vector<char> block(4 << 20, 'm');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    int64_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, block.data(), static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size()))));
        // A short write goes round again for the rest; an error or a write of nothing leaves bytes
        // over and makes the result false.
        if (n <= 0) break;
        left -= n;
    }
    ::close(fd);
    return left == 0;
}

bool buildTree(const std::string& root, TreeShape shape) {
    // Lies beside the tree, not in it, so it does not enter the totals.
    const std::string marker = root + ".built";
    // Names the shape and a version of the building rules. When the rules change, this text must
    // change too, or a tree built by the old rules is taken as current.
    const std::string stamp = std::to_string(shape.folders) + " " + std::to_string(shape.files) + " v1\n";
    {
        std::ifstream in(marker);
        std::stringstream seen;
        seen << in.rdbuf();
        if (seen.str() == stamp && fs::is_directory(root)) return true;
    }
    // Errors of the two removals are ignored; on a first run there is nothing to remove.
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove(marker, ec);
    std::fprintf(stderr, "building %d folders and %d files in %s ...\n", shape.folders, shape.files, root.c_str());

    Draw draw;
    std::vector<std::string> folders{root};
    for (int i = 1; i < shape.folders; ++i) {
        // Draws among the i folders made so far, so a parent stands ahead of its children in the
        // list. The reference holds only until push_back, whose argument is already a finished
        // string when the list grows.
        const std::string& parent = folders[draw.below(static_cast<uint64_t>(i))];  // random recursive tree
        char name[32];
        // Every 97th folder has a name with a two-byte UTF-8 character.
        std::snprintf(name, sizeof name, (i % 97 == 0) ? "Ordner-\xc3\xbc%05d" : "d%05d", i);
        folders.push_back(parent + "/" + name);
    }
    // List order puts parents first, so a plain mkdir is enough at each step.
    for (const std::string& folder : folders)
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;

    std::vector<std::string> regular;
    regular.reserve(static_cast<size_t>(shape.files));
    // About one entry in a hundred goes to one fixed folder, some 4,160 in the full tree against
    // the average of 13.
    for (int i = 0; i < shape.files; ++i) {
        // One folder in a hundred draws take the same crowded folder.
        const size_t at = draw.below(100) == 0 ? 7 % folders.size() : draw.below(folders.size());
        char name[48];
        if (i % 10'007 == 0) std::snprintf(name, sizeof name, "latin1-\xe9-%06d", i);  // not UTF-8
        else std::snprintf(name, sizeof name, "f%06d.dat", i);
        const std::string path = folders[at] + "/" + name;
        // When both link rules match, as for i = 1,999, the hard link wins. The full tree gets
        // 1,040 hard links and 1,456 symbolic ones.
        if (i % 400 == 399 && !regular.empty()) {
            const std::string& target = regular[draw.below(regular.size())];
            if (::link(target.c_str(), path.c_str()) != 0) return false;
        } else if (i % 250 == 249 && !regular.empty()) {
            // One symbolic link in four points at a name that is not created, so the tree also
            // holds dangling links.
            const std::string target = draw.below(4) == 0 ? folders[at] + "/missing" : regular[draw.below(regular.size())];
            if (::symlink(target.c_str(), path.c_str()) != 0) return false;
        } else {
            if (!writeFile(path, fileSize(draw))) return false;
            // Only regular files become link targets.
            regular.push_back(path);
        }
    }
    ::sync();
    // Written last, so a build that was cut short has no matching stamp and is done again.
    std::ofstream(marker) << stamp;
    return true;
}

// ---- running and measuring ------------------------------------------------------------

struct Run {
    bool ok = false;
    double wall = 0;     // seconds
    double cpu = 0;      // user + system seconds
    // On Linux ru_maxrss is already in KiB.
    long peakKiB = 0;
};

// Every tool is started by a small launcher process forked before the bench grows. A child's
// peak memory includes the memory of the process that started it (exec records the old address
// space's high-water mark), so starting them from the bench itself would charge its own memory
// to every tool.
class Launcher {
public:
    bool start() {
        int toLauncher[2], fromLauncher[2];
        // Close-on-exec keeps the pipe ends out of the measured programs.
        if (::pipe2(toLauncher, O_CLOEXEC) != 0 || ::pipe2(fromLauncher, O_CLOEXEC) != 0) return false;
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::close(toLauncher[1]);
            ::close(fromLauncher[0]);
            // The child has closed its copies of the bench's ends; with its own write end open it
            // would not see end of file when the bench closes the pipe. serve does not return.
            serve(toLauncher[0], fromLauncher[1]);
            ::_exit(0);
        }
        ::close(toLauncher[0]);
        ::close(fromLauncher[1]);
        requests_ = toLauncher[1];
        replies_ = fromLauncher[0];
        pid_ = pid;
        return true;
    }

    ~Launcher() {
        // Nothing was started. Otherwise the pipes are closed first, which ends the launcher's
        // read loop, and only then is it waited for; the other order would block.
        if (pid_ <= 0) return;
        ::close(requests_);
        ::close(replies_);
        ::waitpid(pid_, nullptr, 0);
    }

    // Runs argv with stdout to `output` ("/dev/null" to drop it).
    Run run(const std::vector<std::string>& argv, const std::string& output) {
        // The request is a 4-byte length, then the output path and the arguments, each ended by a
        // zero byte, then one more zero byte. For "true" to /dev/null that is 16 bytes. An empty
        // argument would read as the end of the list.
        std::string request = output;
        request.push_back('\0');
        for (const std::string& a : argv) {
            request += a;
            request.push_back('\0');
        }
        request.push_back('\0');
        const uint32_t size = static_cast<uint32_t>(request.size());
        Run run;
        // A broken pipe gives a Run whose ok is still false.
        if (!writeAll(requests_, &size, sizeof size) || !writeAll(requests_, request.data(), request.size())) return run;
        Reply reply{};
        // Blocks until the program has ended, so two measured programs do not overlap.
        if (!readAll(replies_, &reply, sizeof reply)) return run;
        run.ok = reply.ok != 0;
        run.wall = reply.wall;
        run.cpu = reply.cpu;
        run.peakKiB = reply.peakKiB;
        return run;
    }

private:
    // Sent as raw bytes, which works because both ends are the same program after a fork. It must
    // stay free of pointers and owning members.
    struct Reply {
        int ok;
        double wall;
        double cpu;
        long peakKiB;
    };

    static bool writeAll(int fd, const void* data, size_t size) {
        return marrowfen::Platform::writeAll(fd, std::string_view(static_cast<const char*>(data), size));
    }
    static bool readAll(int fd, void* data, size_t size) {
        char* p = static_cast<char*>(data);
        while (size > 0) {
            // A pipe may deliver less than asked for, so the loop collects the rest; end of file
            // or an error gives false.
            const ssize_t n = ::read(fd, p, size);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    [[noreturn]] static void serve(int requests, int replies) {
        while (true) {
            uint32_t size = 0;
            // End of file here is the normal shutdown, caused by the bench closing its end.
            if (!readAll(requests, &size, sizeof size)) ::_exit(0);
            std::string request(size, '\0');
            if (!readAll(requests, request.data(), size)) ::_exit(0);
            std::vector<char*> args;
            char* output = request.data();
            // Steps from string to string behind the output path until the empty one. The pointers
            // lead into request, which outlives the launch.
            for (char* p = output + std::strlen(output) + 1; *p; p += std::strlen(p) + 1) args.push_back(p);
            args.push_back(nullptr);
            const Reply reply = launch(output, args);
            if (!writeAll(replies, &reply, sizeof reply)) ::_exit(0);
        }
    }

    static Reply launch(const char* output, std::vector<char*>& args) {
        // Zeroed, so the early returns below report a failed run.
        Reply reply{};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Taken before the spawn, so the wall time includes starting the program.
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return reply;
        int status = 0;
        rusage usage{};
        // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would add up the earlier
        // tools.
        if (::wait4(pid, &status, 0, &usage) < 0) return reply;
        reply.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto seconds = [](timeval tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; };
        reply.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        reply.peakKiB = usage.ru_maxrss;
        // A program ended by a signal counts as failed, as does a non-zero status.
        reply.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return reply;
    }

    pid_t pid_ = -1;
    int requests_ = -1;
    int replies_ = -1;
};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    // Without PATH the two usual folders are searched.
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // The list must not be empty; main skips tools without samples. An even count takes the mean
    // of the middle two: 1, 2, 4, 10 gives 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Tool {
    std::string name;
    std::vector<std::string> argv;
    double wall = 0, cpu = 0, peakMiB = 0;
    // Stays false for a tool that is not installed or had no successful run; its row then says so
    // and it gets no ratio.
    bool measured = false;
};

// ---- the reference totals -------------------------------------------------------------

struct Totals {
    int64_t files = 0;
    int64_t bytes = 0;
};

std::optional<Totals> findTotals(Launcher& launcher, const std::string& root, const std::string& scratch) {
    // Type, link count, 512-byte blocks of every non-folder entry on the root's file system.
    const Run run = launcher.run({"find", root, "-xdev", "!", "-type", "d", "-printf", "%y %n %b\\n"}, scratch);
    if (!run.ok) return std::nullopt;
    Totals totals;
    std::ifstream lines(scratch);
    char type = 0;
    int64_t links = 0, blocks = 0;
    while (lines >> type >> links >> blocks) {
        const int64_t bytes = blocks * 512;
        // find lists a hard-linked file once per name, so each name carries its share: 4,096 bytes
        // with 2 links count 2,048 twice. The division drops remainders, and since main asks for
        // exact equality the scanner's totals have to come out the same way.
        totals.bytes += (type == 'f' && links >= 2) ? bytes / links : bytes;
        totals.files += 1;
    }
    return totals;
}

int scanOnly(const std::string& root) {
    marrowfen::DiskScanner::Options options;
    options.minNodeSize = 20'000'000;
    options.throttleIO = true;  // as the background scan runs
    const auto result = marrowfen::DiskScanner::scan(root, options);
    if (!result) return 1;
    // main parses this line, so the order and the plain numbers must stay.
    std::printf("%lld %lld\n", static_cast<long long>(result->fileCount), static_cast<long long>(result->root.size));
    return 0;
}

std::string self() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // The fallback is a bare name, which the launcher looks up on PATH.
    return ec ? std::string("scan_bench") : p.string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string tree = (fs::temp_directory_path() / "marrowfen-bench-tree").string();
    int runs = 5;
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns before a launcher or tree is made, so the child that is measured does the scan
        // and little else.
        if (arg == "--scan" && i + 1 < argc) return scanOnly(argv[i + 1]);
        if (arg == "--tree" && i + 1 < argc) tree = argv[++i];
        else if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--smoke") smoke = true;
        else {
            std::fprintf(stderr, "usage: scan_bench [--tree DIR] [--runs N] [--smoke]\n");
            return 2;
        }
    }
    if (smoke) {
        // A name of its own keeps the small tree from replacing the full one. The single run
        // overrides --runs.
        tree += "-smoke";
        runs = 1;
    }
    Launcher launcher;
    if (!launcher.start()) {
        std::fprintf(stderr, "could not start the launcher: %s\n", std::strerror(errno));
        return 1;
    }
    // Beside the tree, so writing it does not change what is being counted.
    const std::string scratch = tree + ".out";
    const TreeShape shape = smoke ? kSmoke : kFull;
    if (!buildTree(tree, shape)) {
        std::fprintf(stderr, "could not build the tree at %s: %s\n", tree.c_str(), std::strerror(errno));
        return 1;
    }

    // Totals first: ours must equal what find reports, exactly.
    const Run ours = launcher.run({self(), "--scan", tree}, scratch);
    Totals scanned;
    // Must be read before findTotals, which overwrites the same file.
    std::istringstream(readText(scratch)) >> scanned.files >> scanned.bytes;
    const std::optional<Totals> reference = findTotals(launcher, tree, scratch);
    ::unlink(scratch.c_str());
    if (!ours.ok || !reference) {
        std::fprintf(stderr, "the scan or find failed\n");
        return 1;
    }
    const bool equal = scanned.files == reference->files && scanned.bytes == reference->bytes;
    std::printf("tree: %s (%d folders, %d entries requested)\n", tree.c_str(), shape.folders, shape.files);
    std::printf("totals: ours %lld files, %lld bytes; find %lld files, %lld bytes: %s\n",
                static_cast<long long>(scanned.files), static_cast<long long>(scanned.bytes),
                static_cast<long long>(reference->files), static_cast<long long>(reference->bytes),
                equal ? "equal" : "DIFFERENT");

    // The scanner has to stay first, because the ratios below take entry 0 as their numerator.
    std::vector<Tool> tools = {
        {"marrowfen", {self(), "--scan", tree}},
        {"du -s", {"du", "-s", tree}},
        {"ncdu -0 -x -o", {"ncdu", "-0", "-x", "-o", "/dev/null", tree}},
        {"gdu -n -p", {"gdu", "-n", "-p", tree}},
    };
    // Warm the cache once for every tool, then alternate the tools run by run.
    std::vector<std::vector<Run>> samples(tools.size());
    // Round -1 is the warm-up and is not recorded: 5 runs mean 6 launches per tool and up to 5
    // samples.
    for (int round = -1; round < runs; ++round) {
        for (size_t t = 0; t < tools.size(); ++t) {
            // A tool given with a path, as our own program normally is, skips the PATH lookup.
            if (!onPath(tools[t].argv[0]) && tools[t].argv[0].find('/') == std::string::npos) continue;
            const Run run = launcher.run(tools[t].argv, "/dev/null");
            if (round >= 0 && run.ok) samples[t].push_back(run);
        }
    }
    for (size_t t = 0; t < tools.size(); ++t) {
        if (samples[t].empty()) continue;
        std::vector<double> wall, cpu, peak;
        for (const Run& r : samples[t]) {
            wall.push_back(r.wall);
            cpu.push_back(r.cpu);
            peak.push_back(static_cast<double>(r.peakKiB) / 1024.0);
        }
        tools[t].wall = median(wall);
        tools[t].cpu = median(cpu);
        tools[t].peakMiB = median(peak);
        tools[t].measured = true;
    }

    // Shows the floor under the peak column; it is printed, not subtracted.
    const Run baseline = launcher.run({"true"}, "/dev/null");
    std::printf("\nmedians of %d runs (warm cache); peak memory includes %.1f MiB that any started program shows (true)\n",
                runs, static_cast<double>(baseline.peakKiB) / 1024.0);
    std::printf("%-16s %10s %10s %12s\n", "tool", "wall s", "cpu s", "peak MiB");
    for (const Tool& t : tools) {
        if (!t.measured) {
            std::printf("%-16s %10s\n", t.name.c_str(), "not run (missing?)");
            continue;
        }
        std::printf("%-16s %10.3f %10.3f %12.1f\n", t.name.c_str(), t.wall, t.cpu, t.peakMiB);
    }
    const Tool& us = tools[0];
    if (us.measured) {
        std::printf("\nratios (marrowfen / tool)\n");
        std::printf("%-16s %10s %10s %12s\n", "tool", "wall", "cpu", "peak");
        for (size_t t = 1; t < tools.size(); ++t) {
            if (!tools[t].measured) continue;
            // Below 1 the scanner is cheaper: 0.50 means half the tool's figure.
            std::printf("%-16s %10.2f %10.2f %12.2f\n", tools[t].name.c_str(), us.wall / tools[t].wall,
                        us.cpu / tools[t].cpu, us.peakMiB / tools[t].peakMiB);
        }
    }
    return equal ? 0 : 1;
}
