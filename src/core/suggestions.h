#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/snapshot.h"

namespace marrowfen {

// A clean-up suggestion of the Overview, identified by `id` ("trash", "node_modules", ...).
struct Suggestion {
    // One folder of a suggestion, identified by its path in the snapshot's own form.
    struct Location {
        std::string path;
        int64_t size = 0;

        const std::string& id() const { return path; }
        friend bool operator==(const Location&, const Location&) = default;
    };

    std::string id;
    std::string title;
    std::string advice;
    std::string symbol;  // a Material Icons name ("inventory_2"), drawn by the views
    std::vector<Location> locations;

    // Sum of the locations' sizes (saturating, never overflows).
    int64_t size() const;

    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

namespace Suggestions {

// The Trash folder as seen in a snapshot. On Linux this is the freedesktop Trash
// (~/.local/share/Trash): `size` is the whole folder (files/ and info/), and the hidden items
// are the entries of its files/ folder whose names begin with ".".
struct TrashInfo {
    std::string path;  // the Trash folder in the snapshot's own form
    int64_t size = 0;
    std::vector<Suggestion::Location> hiddenItems;  // nodes only, largest first

    int64_t hiddenSize() const;

    friend bool operator==(const TrashInfo&, const TrashInfo&) = default;
};

// Suggestions whose size is at least `minimum`, largest first (stable: catalogue rows in
// table order, then the folder-name patterns). Home-relative rows follow XDG_DATA_HOME and
// XDG_CACHE_HOME inside the home; when two rows land on one folder only the earlier is offered. Reads only the snapshot.
std::vector<Suggestion> find(const Snapshot& in, std::string_view home, int64_t minimum);

// The suggestions `find` made, keeping only the locations `offered` holds for (the user may
// remove them); a suggestion left below `minimum` goes. Largest first again, stable.
std::vector<Suggestion> offerable(std::vector<Suggestion> found, const std::function<bool(const std::string&)>& offered,
                                  int64_t minimum);

// The Trash, or nothing when the snapshot has no node for the Trash folder.
std::optional<TrashInfo> trash(const Snapshot& in, std::string_view home);

}  // namespace Suggestions
}  // namespace marrowfen
