#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace marrowfen {

// Flags of one replayed change, with the values of the event history the change log was
// designed against, so its rules read the same here.
namespace ChangeFlags {
inline constexpr uint32_t mustScanSubDirs = 0x1;  // everything below the path must be read again
inline constexpr uint32_t userDropped = 0x2;      // the history no longer holds what was asked for
inline constexpr uint32_t kernelDropped = 0x4;    // events were lost (queue overflow)
inline constexpr uint32_t eventIdsWrapped = 0x8;  // the identifier belongs to another run of the history
inline constexpr uint32_t historyDone = 0x10;     // end of the replay; carries no path
inline constexpr uint32_t rootChanged = 0x20;     // the watched root went away or is another folder
}  // namespace ChangeFlags

struct ChangeEvent {
    std::string path;  // a folder, absolute; may end in "/"
    uint32_t flags = 0;
};

// A replayable history of folder changes: the seam between the change log and whatever keeps
// the history (the inotify journal in the program, a fake in tests).
class ChangeHistory {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ChangeHistory() = default;

    // The identifier to store with a scan that starts now; 0 when no reliable replay from
    // now on could be given later (the history is not ready).
    virtual uint64_t currentEventID() = 0;

    // Replays the folders changed below `under` since `since`, calling `sink` on the calling
    // thread once per change. A complete replay ends with one event flagged historyDone; a
    // replay that could not finish before `deadline` ends without it. Returns false when no
    // replay could be started at all (then `sink` is not called).
    virtual bool replay(uint64_t since, std::string_view under, Clock::time_point deadline,
                        const std::function<void(const ChangeEvent&)>& sink) = 0;
};

}  // namespace marrowfen
