#pragma once

// One run of the change journal: its watcher thread and what it shares with replays. Internal
// to the journal; its parts are defined in change_journal.cpp (the loop), journal_events.cpp
// (events into records) and journal_walk.cpp (watching folders).

#include <sys/inotify.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/change_journal.h"
#include "platform/journal_records.h"
#include "platform/mount_table.h"
#include "platform/startup_disk.h"
#include "platform/watch_tree.h"

namespace marrowfen {

struct ChangeJournal::Run {
    Run(uint32_t epoch, size_t maxEntries) : records(epoch, maxEntries) {}
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Fixed at start.
    std::string root;
    std::string home;  // the mounts on the way to it that hold its file system are watched too
    size_t budget = 0;
    int inotifyFd = -1;
    int wakeFd = -1;
    int mountsFd = -1;  // the mount table, readable again whenever it changes
    std::thread thread;

    // Watcher thread only.
    Journal::WatchTree watches;
    int rootWd = -1;
    Platform::MountIdentity rootMount;
    std::vector<Platform::ScopeMount> scopeMounts;  // entered as the scanner enters them
    std::string realRoot;                             // the root with links resolved, as mounts name it
    Journal::MountPoints mountPoints;
    std::unordered_map<uint64_t, bool> subfolderCounting;  // by device: see countsSubfolders
    bool draining = false;        // events are being handled
    bool rewatchPending = false;  // a queue overflow may have lost folder events
    struct PendingMove {
        int wd = -1;
        std::string from;  // the folder's former path
    };
    std::unordered_map<uint32_t, PendingMove> pendingMoves;  // by the move's cookie
    // New folders not watched yet, by parent watch and name: recorded whole, so no replay needs
    // their events until the next identifier is handed out, which waits for them. Watching a
    // folder of a burst once it is complete spares the events of everything made in it.
    std::vector<std::pair<int, std::string>> pendingWalks;
    uint64_t treesRecorded = 1;  // changes whenever a tree is recorded
    size_t released = 0;         // entries and watches given up since memory was last returned

    // Shared, under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable changed;
    Journal::Records records;
    bool covering = false;
    bool rootGone = false;
    bool stopping = false;
    bool held = false;
    size_t watchCount = 0;
    size_t walksPending = 0;  // pendingWalks.size()
    uint64_t syncRequested = 0;
    uint64_t syncServed = 0;

    // --- the loop (change_journal.cpp) ---
    void main();
    void finish();
    void wake() const;
    bool isStopping() const;
    void drain();
    void serveSyncs();
    void returnMemory(bool idle = false);

    // --- records, taking `mutex` ---
    uint64_t record(const std::string& path, bool tree);
    void forget(const std::string& path);
    void markUnwatched(const std::string& path);
    void forgetUnwatchedBelow(const std::string& path);
    bool hasUnwatchedBelow(const std::string& path) const;
    void loseRoot();

    // --- events (journal_events.cpp) ---
    void handle(const inotify_event& event);
    void handleFolderEntry(const inotify_event& event, const std::string& folder);
    void recordWatched(int wd, const std::string& path, bool tree);
    void recordChildTree(int parentWd, std::string_view name, const std::string& child);
    void settleMoves();
    void mountsChanged();
    void deferWalk(int parentWd, std::string_view name);
    bool walkPending(int parentWd, std::string_view name) const;
    void dropPendingWalk(int parentWd, std::string_view name);

    // --- watching folders (journal_walk.cpp) ---
    enum class Added { watched, unwatched, skipped };
    using WalkQueue = std::deque<std::pair<int, std::string>>;
    std::pair<Added, int> addWatch(int parentWd, std::string_view name, const std::string& path,
                                   const Platform::MountIdentity& mount);
    void dropWatchTree(int wd, bool release);
    void setWatchCount();
    std::optional<Platform::MountIdentity> entered(int dirFd, const char* name, const std::string& path,
                                                   const Platform::MountIdentity& parentMount,
                                                   uint32_t* links = nullptr) const;
    Platform::MountIdentity mountOf(int wd) const { return watches.mountOf(wd, rootMount); }
    void watchTree(int parentWd, std::string_view name, const std::string& path, const Platform::MountIdentity& mount);
    int enqueue(WalkQueue& queue, int parentWd, std::string_view name, const std::string& path,
                const Platform::MountIdentity& mount, const std::function<bool()>& leaf = {});
    bool countsSubfolders(const std::string& path, uint64_t device);
    void walk(WalkQueue queue);
    void notListed(const std::string& folder, int error);
    void runPendingWalks();
    void cover();
    void watchMissingBelow(int wd, const std::string& folder);
};

}  // namespace marrowfen
