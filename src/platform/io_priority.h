#pragma once

namespace marrowfen::Platform {

// Puts the calling thread's disk I/O into the idle class for as long as the object lives, and
// restores the thread's earlier priority when it goes away. When `enabled` is false, or the
// earlier priority cannot be read, nothing is changed. Create and destroy on the same thread.
class IdleIOPriority {
public:
    explicit IdleIOPriority(bool enabled);
    ~IdleIOPriority();
    IdleIOPriority(const IdleIOPriority&) = delete;
    IdleIOPriority& operator=(const IdleIOPriority&) = delete;

    // True while the thread runs at idle priority because of this object.
    bool active() const { return active_; }

private:
    int previous_ = -1;
    bool active_ = false;
};

// Raises the process's soft descriptor limit to min(hard limit, `ceiling`) when it is lower.
// Never lowers it; failures are ignored.
void raiseDescriptorLimit(unsigned long ceiling = 8192);

}  // namespace marrowfen::Platform
