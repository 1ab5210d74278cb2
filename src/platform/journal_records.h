#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/change_history.h"

namespace marrowfen::Journal {

// Sequences stay below this; the epoch takes the high 32 bits of an identifier.
inline constexpr uint64_t sequenceLimit = (uint64_t{1} << 32) - 1;

// True when `path` is `root` or below it; both without trailing slashes except "/".
bool isInside(std::string_view path, std::string_view root);

std::string withoutTrailingSlashes(std::string path);

// A new random epoch, never 0 and never `avoid`.
uint32_t freshEpoch(uint32_t avoid);

// What the journal remembers: each changed folder with the sequence of its last change (of its
// own entries, and of everything below it), the folders left unwatched, and what makes a replay
// unreliable. Plain data without locking: its owner holds a lock around every call.
class Records {
public:
    Records(uint32_t epoch, size_t maxEntries) : epoch_(epoch), maxEntries_(maxEntries) {}

    uint32_t epoch() const { return epoch_; }
    uint64_t sequence() const { return seq_; }
    // The sequence of the last identifier handed out. Also read without the lock, to skip repeats:
    // a stale (lower) value only makes the reader record more.
    uint64_t handedOut() const { return handedOut_.load(std::memory_order_acquire); }
    // The identifier for a scan that starts now.
    uint64_t handOut();
    // Counts the epochs begun because sequences would wrap: copies of older sequences are stale.
    uint64_t epochsBegun() const { return epochsBegun_; }

    // Records a change of the folder's entries (or, `tree`, of everything below it); returns the
    // record's sequence. A repeat newer than every identifier handed out changes nothing.
    uint64_t record(const std::string& path, bool tree);
    // A folder that no longer exists needs no record (its parent's makes a replay read it again).
    size_t forget(const std::string& path);
    // Events were lost: replays from before now are unreliable.
    void noteOverflow();

    void markUnwatched(const std::string& path) { unwatched_.insert(path); }
    void forgetUnwatchedBelow(const std::string& path);
    bool hasUnwatchedBelow(const std::string& path) const;
    bool isUnwatched(const std::string& path) const { return unwatched_.contains(path); }
    void clearUnwatched() { unwatched_.clear(); }

    size_t size() const { return entries_.size(); }
    size_t unwatchedCount() const { return unwatched_.size(); }
    uint64_t overflows() const { return overflows_; }

    // The flags that make a replay from `since` unreliable (0: reliable), for a journal on
    // `root` replaying `scope`.
    uint32_t unreliable(uint64_t since, std::string_view scope, std::string_view root, bool rootGone) const;
    // The changes below `scope` since the sequence `since`, in no particular order; unwatched
    // folders are trees in every replay.
    void collect(uint64_t since, std::string_view scope, std::vector<ChangeEvent>& events) const;

    // Gives spare hash buckets back after many records were forgotten.
    void compact();

private:
    struct Entry {
        uint64_t directorySeq = 0;  // last time the folder's own entries changed
        uint64_t treeSeq = 0;       // last time everything below it had to be read again
    };

    uint64_t nextSeq();
    void forgetOldest();

    uint32_t epoch_;
    size_t maxEntries_;
    uint64_t seq_ = 0;
    std::atomic<uint64_t> handedOut_ = 0;
    uint64_t epochsBegun_ = 0;
    uint64_t overflowSeq_ = 0;  // last queue overflow
    uint64_t overflows_ = 0;
    uint64_t floorSeq_ = 0;  // changes up to here were forgotten
    std::unordered_map<std::string, Entry> entries_;
    std::set<std::string> unwatched_;
};

}  // namespace marrowfen::Journal
