#pragma once

#include <memory>
#include <mutex>

namespace marrowfen {

// One per scan, shared by the main thread (which sets it) and that scan's thread (which
// reads it). The object's identity says which scan a late progress report or result belongs
// to, so it is always handled through a shared pointer and compared by address.
class CancelFlag {
public:
    bool value() const {
        std::lock_guard lock(lock_);
        return value_;
    }
    void set(bool value) {
        std::lock_guard lock(lock_);
        value_ = value;
    }

private:
    mutable std::mutex lock_;
    bool value_ = false;
};

using CancelFlagRef = std::shared_ptr<CancelFlag>;

}  // namespace marrowfen
