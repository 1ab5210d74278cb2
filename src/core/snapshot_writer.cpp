#include "core/snapshot_writer.h"

namespace marrowfen {

std::variant<bool, SnapshotStore::Error> SnapshotWriter::save(const Snapshot& snapshot, int64_t revision) {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = nextTicket_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
    // Whatever happens below, the next caller in line gets its turn.
    struct Done {
        SnapshotWriter& writer;
        std::unique_lock<std::mutex>& lock;
        ~Done() {
            if (!lock.owns_lock()) lock.lock();
            ++writer.serving_;
            writer.turn_.notify_all();
        }
    } done{*this, lock};

    if (auto found = written_.find(snapshot.date); found != written_.end() && found->second >= revision)
        return false;
    // The disk write runs without the lock so later callers can queue up in arrival order.
    lock.unlock();
    auto saved = store_.save(snapshot);
    lock.lock();
    if (auto* error = std::get_if<SnapshotStore::Error>(&saved)) return std::move(*error);
    written_[snapshot.date] = revision;
    return true;
}

}  // namespace marrowfen
