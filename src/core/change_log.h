#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/node.h"
#include "core/snapshot.h"
#include "platform/change_history.h"

namespace marrowfen {

// Which folders changed since a scan, and the reuse function that lets a rescan take every
// other folder from the previous snapshot. Stateless; the history itself is kept by the
// process-wide change journal (platform/change_journal.h), or by the history passed in.
struct ChangeLog {
    struct Changes {
        // Folders whose own entries changed: each is read again, and so are its ancestors.
        std::set<std::string> directories;
        // Folders below which everything is read again.
        std::set<std::string> trees;

        friend bool operator==(const Changes&, const Changes&) = default;
    };

    // Same type as DiskScanner::Reuse: full folder path -> the node to take unchanged, or
    // nothing to read the folder from disk.
    using Reuse = std::function<std::optional<Node>(const std::string& path)>;

    // The identifier to store with a scan that starts now (0: none, the next scan reads all).
    static uint64_t currentEventID();
    static uint64_t currentEventID(ChangeHistory& history);

    // The folders changed below `under` since `since`, or nothing when no reliable answer is
    // known within about `timeout` seconds (the caller then scans in full). Blocks the calling
    // thread. Paths come without trailing slashes, in `under`'s namespace.
    static std::optional<Changes> changes(uint64_t since, std::string_view under, double timeout);
    static std::optional<Changes> changes(ChangeHistory& history, uint64_t since, std::string_view under,
                                          double timeout);

    // The reuse function for a rescan seeded from `previous`. It keeps its own copies, has no
    // side effects and may be called from any thread. It fails safe: any doubt reads the folder.
    static Reuse reuser(const Snapshot& previous, const Changes& changes);

    // When the walk that made `previous` began (Unix seconds): DiskScanner::Options::reusedFrom
    // for a rescan seeded from it.
    static int64_t readFrom(const Snapshot& previous);
};

}  // namespace marrowfen
