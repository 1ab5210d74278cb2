#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/node.h"
#include "platform/startup_disk.h"

namespace marrowfen {

namespace Platform {
class FolderReader;
}

// Walks one folder tree of the local disk into a size tree. Stateless: every call is
// independent; only the raised descriptor limit outlives a call.
struct DiskScanner {
    // Running totals: non-folder entries counted so far (reused subtrees included) and their
    // counted bytes.
    struct Progress {
        int64_t files = 0;
        int64_t bytes = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    struct Result {
        Node root;              // named with the root path exactly as passed in
        int64_t fileCount = 0;  // equals root.fileCount
    };

    // Full folder path -> the node to take unchanged instead of reading the folder, or nothing
    // to read it from disk. Called on the scanning thread for every subfolder met.
    using Reuse = std::function<std::optional<Node>(const std::string& path)>;

    struct Options {
        int64_t minNodeSize = 20'000'000;           // smallest counted size that becomes a node
        std::unordered_set<std::string> skip;       // full folder paths, exact match: not entered, not counted
        Reuse reuse;                                 // empty: read everything
        // When the reused subtrees were read (Unix seconds; unset: unknown, taken as now). A file
        // of two or more links whose status changed since then may be a new link, which changes
        // the shares counted in every folder holding one of its links, reused ones included: a
        // walk that meets one reads everything after all.
        std::optional<int64_t> reusedFrom;
        bool throttleIO = false;                     // idle I/O priority for the calling thread
        std::function<bool()> shouldCancel;          // asked at most once per 4,096 records; must be thread-safe to read
        std::function<void(const Progress&)> progress;  // at most once per 4,096 records, and once at the end
        // Mounts inside the root entered as if they were the root's own (the whole-disk scope:
        // Platform::mountsOnTheWay). A folder is entered there only when both its path and its
        // mount are the listed ones; every other mount stays out.
        std::vector<Platform::ScopeMount> alsoEnter;
    };

    // Synchronous; callbacks run on the calling thread and only during the call. Nothing when
    // the root cannot be opened as a folder, its first listing fails, or the scan was cancelled.
    // No descriptor stays open on any of those paths.
    static std::optional<Result> scan(const std::string& root, const Options& options);

    // The same walk through another folder reader (tests fake the disk with it).
    static std::optional<Result> scan(const std::string& root, const Options& options,
                                      Platform::FolderReader& reader);
};

}  // namespace marrowfen
