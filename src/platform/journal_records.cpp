/*
 * Numbers folder changes and replays those made after a given identifier. An identifier holds the
 * epoch and the last sequence used when it was handed out, so a replay needs just the records with
 * higher sequences. That works only while the epoch matches and nothing was lost or forgotten
 * since; collect() checks none of this, so its result has to be read together with the flags from
 * unreliable().
 */
#include "platform/journal_records.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

namespace marrowfen::Journal {

// "/home/u/x" is inside "/home/u" but "/home/user" is not; the size test keeps the index in range.
bool isInside(std::string_view path, std::string_view root) {
    if (path == root) return true;
    if (root == "/") return path.starts_with('/');
    return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The generator is shared by all callers in the process, hence a lock of its own.
uint32_t freshEpoch(uint32_t avoid) {
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}() ^
                                  static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
    std::lock_guard lock(mutex);
    uint32_t epoch = 0;
    while (epoch == 0 || epoch == avoid) epoch = static_cast<uint32_t>(generator());
    return epoch;
}

uint64_t Records::handOut() {
    handedOut_.store(seq_, std::memory_order_release);
    return (uint64_t{epoch_} << 32) | seq_;
}

uint64_t Records::nextSeq() {
    // The highest sequence given is 4294967294; the call after it clears everything and returns 1
    // in the new epoch.
    if (seq_ + 1 >= sequenceLimit) {
        // Identifiers would wrap: start a new epoch, so every earlier one reads as foreign.
        epoch_ = freshEpoch(epoch_);
        ++epochsBegun_;
        seq_ = 0;
        // Left at its old high value, this would make record() take the new small sequences for
        // ones already handed out.
        handedOut_ = 0;
        overflowSeq_ = 0;
        floorSeq_ = 0;
        entries_.clear();
    }
    return ++seq_;
}

void Records::forgetOldest() {
    // Forget the older half at once, so this stays rare.
    std::vector<uint64_t> ages;
    ages.reserve(entries_.size());
    // An entry is as young as the newer of its two sequences, since a replay may need either.
    for (const auto& [path, entry] : entries_) ages.push_back(std::max(entry.directorySeq, entry.treeSeq));
    auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
    std::nth_element(ages.begin(), middle, ages.end());
    // Ages 3, 5, 8, 9 give a cutoff of 8 and leave only 9. The floor then becomes 8: a replay from
    // 8 still finds all it needs, one from 7 is flagged.
    const uint64_t cutoff = *middle;
    std::erase_if(entries_, [cutoff](const auto& item) {
        return std::max(item.second.directorySeq, item.second.treeSeq) <= cutoff;
    });
    floorSeq_ = std::max(floorSeq_, cutoff);
}

uint64_t Records::record(const std::string& path, bool tree) {
    Entry& entry = entries_[path];
    uint64_t& slot = tree ? entry.treeSeq : entry.directorySeq;
    if (slot > handedOut()) return slot;
    // nextSeq() may clear the map and leave `entry` and `slot` dangling, so the count of epochs
    // tells whether `slot` can still be written.
    const uint64_t epochs = epochsBegun_;
    const uint64_t recorded = nextSeq();
    // A new epoch cleared the entries, this one with them.
    (epochs == epochsBegun_ ? slot : (tree ? entries_[path].treeSeq : entries_[path].directorySeq)) = recorded;
    // Trimming waits until the sequence is stored; before that a new entry would have age 0 and go
    // first.
    if (entries_.size() > maxEntries_) forgetOldest();
    return recorded;
}

size_t Records::forget(const std::string& path) { return entries_.erase(path); }

void Records::noteOverflow() {
    // The loss takes a sequence of its own, above every identifier handed out so far in this
    // epoch.
    overflowSeq_ = nextSeq();
    ++overflows_;
}

void Records::forgetUnwatchedBelow(const std::string& path) {
    auto it = unwatched_.lower_bound(path);
    while (it != unwatched_.end() && isInside(*it, path)) it = unwatched_.erase(it);
}

bool Records::hasUnwatchedBelow(const std::string& path) const {
    auto it = unwatched_.lower_bound(path);
    return it != unwatched_.end() && isInside(*it, path);
}

uint32_t Records::unreliable(uint64_t since, std::string_view scope, std::string_view root, bool rootGone) const {
    const auto sinceEpoch = static_cast<uint32_t>(since >> 32);
    // The limit has all low 32 bits set, so it also serves as the mask for the sequence half.
    const uint64_t sinceSeq = since & sequenceLimit;
    uint32_t flags = 0;
    if (sinceEpoch != epoch_) flags |= ChangeFlags::eventIdsWrapped;
    if (rootGone || !isInside(scope, root)) flags |= ChangeFlags::rootChanged;
    if (overflowSeq_ > sinceSeq) flags |= ChangeFlags::kernelDropped;
    if (floorSeq_ > sinceSeq) flags |= ChangeFlags::userDropped;
    return flags;
}

void Records::collect(uint64_t since, std::string_view scope, std::vector<ChangeEvent>& events) const {
    const uint64_t sinceSeq = since & sequenceLimit;
    for (const auto& [path, entry] : entries_) {
        // A folder with both sequences newer yields two events. A newer tree record on "/a" is
        // reported as "/a/b" when that is the scope.
        if (isInside(path, scope)) {
            if (entry.directorySeq > sinceSeq) events.push_back({path, 0});
            if (entry.treeSeq > sinceSeq) events.push_back({path, ChangeFlags::mustScanSubDirs});
        } else if (entry.treeSeq > sinceSeq && isInside(scope, path)) {
            events.push_back({std::string(scope), ChangeFlags::mustScanSubDirs});
        }
    }
    for (const std::string& path : unwatched_) {
        if (isInside(path, scope))
            events.push_back({path, ChangeFlags::mustScanSubDirs});
        else if (isInside(scope, path))
            events.push_back({std::string(scope), ChangeFlags::mustScanSubDirs});
    }
}

void Records::compact() {
    // Erasing entries does not shrink the bucket array. With 100 entries left, the rehash happens
    // above 1424 buckets, so small maps are left alone.
    if (entries_.bucket_count() > 4 * entries_.size() + 1024) entries_.rehash(0);
}

}  // namespace marrowfen::Journal
