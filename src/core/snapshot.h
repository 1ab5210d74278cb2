#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/date.h"
#include "core/file_item.h"
#include "core/node.h"

namespace marrowfen {

// One saved scan. Paths inside are full paths below the scanned folder.
struct Snapshot {
    static constexpr int currentFormat = 3;

    Date date;                          // when the scan ended; the file is named after it
    double duration = 0;                // seconds the scan took
    Node root;                          // named with the scanned folder's full path
    int64_t fileCount = 0;              // kept in step with root.fileCount by the edits
    int64_t volumeFree = 0;
    int64_t volumeTotal = 0;
    int64_t minNodeSize = 0;
    std::optional<uint64_t> eventID;    // change-history identifier taken before the scan
    std::optional<Date> fullScanDate;   // start of the last scan that read every folder
    std::optional<int> format;          // currentFormat for every snapshot we make

    Snapshot() = default;
    Snapshot(Date date, double duration, Node root, int64_t fileCount, int64_t volumeFree,
             int64_t volumeTotal, int64_t minNodeSize, std::optional<uint64_t> eventID = std::nullopt,
             std::optional<Date> fullScanDate = std::nullopt);

    const std::string& rootPath() const { return root.name; }

    // --- queries (no disk access) ---

    // The path in this snapshot's namespace, which is the file system's own.
    std::string resolve(std::string_view path) const;
    // Node at a path, or null. The pointer is valid until the snapshot changes.
    const Node* node(std::string_view path) const;
    // Every node's full path mapped to its size, the root under its own name.
    std::unordered_map<std::string, int64_t> flattened() const;
    // Files (non-folder nodes) largest first, stable in depth-first order.
    std::vector<FileItem> largestFiles(size_t limit) const;
    bool canSeedIncrementalScan(std::string_view root, int64_t minNodeSize, Date now,
                                double fullScanInterval) const;

    // --- edits: change the snapshot only when they return true ---

    bool replace(std::string_view path, Node node);
    bool upsert(std::string_view path, Node node);
    bool remove(std::string_view path);

private:
    // Names below the root; empty for the root; nullopt when outside the tree.
    // The views point into `resolvedPath`, which must outlive them.
    std::optional<std::vector<std::string_view>> components(const std::string& resolvedPath) const;
    std::optional<std::vector<std::string_view>> components(std::string&&) const = delete;
};

}  // namespace marrowfen
