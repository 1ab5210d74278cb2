#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <variant>

#include "core/snapshot_store.h"

namespace marrowfen {

// Saves edited versions of an already saved snapshot so that an older revision never
// overwrites a newer one. Saves run one at a time, in the order the callers arrived; each call
// blocks until its own save is done. Safe to call from any thread (not from inside a save).
class SnapshotWriter {
public:
    explicit SnapshotWriter(SnapshotStore store) : store_(std::move(store)) {}

    // true: the file was written. false: skipped, because this revision or a higher one of the
    // same snapshot date was already written. An Error leaves the record unchanged, so the same
    // revision may be tried again.
    std::variant<bool, SnapshotStore::Error> save(const Snapshot& snapshot, int64_t revision);

private:
    SnapshotStore store_;
    std::map<Date, int64_t> written_;  // snapshot date -> highest revision written
    std::mutex mutex_;
    std::condition_variable turn_;
    uint64_t nextTicket_ = 0;
    uint64_t serving_ = 0;
};

}  // namespace marrowfen
