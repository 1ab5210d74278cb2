#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"

namespace marrowfen {

// One file or folder of a scanned tree. Entries smaller than the snapshot's minimum node
// size are not nodes: their bytes and file counts are folded into the parent.
struct Node {
    std::string name;               // own name; the root carries the scanned folder's full path
    int64_t size = 0;               // allocated bytes, the whole subtree for a folder
    bool isDirectory = false;
    std::optional<Date> modified;   // files only, whole seconds
    std::vector<Node> children;     // largest size first, ties in insertion order
    int64_t fileCount = 0;          // non-folder entries anywhere below; 0 for a file node
    bool isWorktree = false;        // the folder itself holds a regular file named ".git"

    // Bytes of this folder not accounted for by child nodes; never negative.
    int64_t unlistedSize() const;

    // Stable sort of the children, largest first.
    void sortChildren();

    friend bool operator==(const Node&, const Node&) = default;
};

}  // namespace marrowfen
