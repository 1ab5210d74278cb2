#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/change_history.h"
#include "platform/startup_disk.h"

namespace marrowfen {

// The change history, kept while the program runs: an inotify watcher on the
// scan root records which folders changed, so that a rescan can replay them.
//
// - Watches go on every folder of the root (same file system, links not followed; the mounts on
//   the way to the home folder that hold its file system too, as the scanner enters them),
//   added by a background walk at start. A folder that appears is recorded whole at once and
//   watched before the next identifier is handed out (or once things are quiet), so the events
//   of a burst made inside it are never read. Where a folder's link count tells that it holds
//   no folders, it is watched without being read.
// - Each change names the folder whose entries changed. A folder created or moved in, or whose
//   own attributes changed, is recorded as a tree to read whole (this also catches two swapped
//   folders). A new hard link changes shares in folders that get no event: the scan that reads
//   its folder sees it (DiskScanner::Options::reusedFrom).
// - Identifiers: a random epoch of this run in the high 32 bits, a sequence below. The current
//   identifier is 0 until the watches cover the root.
// - A replay from another epoch, from before what the journal still holds, across a queue
//   overflow, or after the root went away is flagged unreliable.
// - Watches are capped at a share of the user's inotify limit; folders left unwatched are
//   reported as trees in every replay.
//
// All members are thread-safe. The watcher runs on its own thread between start and stop, named
// "Marrowfen journal", at the idle CPU policy and the idle I/O class.
class ChangeJournal final : public ChangeHistory {
public:
    struct Options {
        // Share of /proc/sys/fs/inotify/max_user_watches this journal may hold (other
        // programs need theirs too); always kept below the whole limit.
        double watchShare = 0.25;
        // Fixed budget instead of the share (tests).
        std::optional<size_t> watchBudget = std::nullopt;
        // Changed folders remembered; beyond that the oldest are forgotten and replays from
        // before them become unreliable.
        size_t maxEntries = 100'000;
        // The home folder: the mounts on the way to it that hold its file system are watched
        // as the whole-disk scan enters them (Platform::mountsOnTheWay). Unset: the user's.
        std::optional<std::string> home = std::nullopt;
    };

    struct Stats {
        std::string root;
        bool covering = false;   // the watches cover the whole root
        size_t watches = 0;      // inotify watches held
        size_t budget = 0;       // most watches this journal takes
        size_t unwatched = 0;    // folders left unwatched (reported as trees)
        size_t remembered = 0;   // changed folders on record
        uint64_t overflows = 0;  // queue overflows seen
    };

    ChangeJournal();
    explicit ChangeJournal(Options options);
    ~ChangeJournal() override;
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // The one journal the change log reads. Starts stopped; the app starts it on its scan root.
    static ChangeJournal& shared();

    // Starts watching `root` in the background with a new epoch, replacing any earlier run.
    // False when no inotify instance or thread could be had (the journal stays stopped, and
    // every scan reads in full).
    bool start(const std::string& root);
    // Starts on `root` unless already running on it (a scope change). A run that lost its root
    // (moved away, replaced) is started over.
    bool retarget(const std::string& root);
    // Stops watching and forgets the history. Identifiers handed out become unreliable.
    void stop();

    Stats stats() const;

    // May wait (up to a minute) for new folders to get their watches; 0 when they could not.
    uint64_t currentEventID() override;
    bool replay(uint64_t since, std::string_view under, Clock::time_point deadline,
                const std::function<void(const ChangeEvent&)>& sink) override;

    // Tests only: while held, the watcher stops reading events, so the kernel queue fills.
    void holdEventsForTesting(bool hold);

    struct Run;

private:
    std::shared_ptr<Run> current() const;

    Options options_;
    mutable std::mutex mutex_;
    std::shared_ptr<Run> run_;
    uint32_t lastEpoch_ = 0;
};

}  // namespace marrowfen
