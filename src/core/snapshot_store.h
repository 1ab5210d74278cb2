#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/calendar.h"
#include "core/date.h"
#include "core/snapshot.h"

namespace marrowfen {

// The folder of snapshot files, one "<unix seconds>.json" per scan. A plain value holding only
// the folder's location; the file system is its state. Safe to use from any thread: every
// write is atomic (temporary file, then rename).
class SnapshotStore {
public:
    struct Entry {
        Date date;          // whole seconds since 1970 parsed from the file name (fraction kept)
        std::string url;    // full path of the file
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // One line of text for the user or the log.
    struct Error {
        std::string message;
    };

    // Touches nothing on disk.
    explicit SnapshotStore(std::string directory) : directory_(std::move(directory)) {}

    // "Marrowfen/Snapshots" below the data home ($XDG_DATA_HOME or ~/.local/share). Not created here.
    static SnapshotStore standard();

    const std::string& directory() const { return directory_; }

    // Snapshot files larger than this are refused unread; a whole disk's snapshot is tens of
    // kilobytes.
    static constexpr size_t maxFileSize = 64 * 1024 * 1024;

    // Newest first; equal dates keep the folder's order. Never fails: an unreadable or missing
    // folder gives an empty list. Only regular files named as save() names them
    // ("<decimal seconds>.json") are listed.
    std::vector<Entry> entries() const;

    // Reads without blocking and without following a link; a file that is not a regular file
    // or is larger than maxFileSize is an error, like one that does not decode.
    std::variant<Snapshot, Error> load(const Entry& entry) const;

    // Deletes the temporaries that interrupted saves left behind (only names save() makes,
    // regular files untouched for `olderThan` seconds, so a save in progress keeps its own).
    // For start-up; never fails.
    void removeStaleTemporaries(Date now, double olderThan = 600) const;

    // Creates the folder as needed and writes atomically: a temporary ".<name>.XXXXXX" beside the
    // target (never listed, never pruned), a rename, then the folder synced. On failure an earlier
    // file of the same name is left intact. The entry's date is the snapshot date truncated to whole seconds.
    std::variant<Entry, Error> save(const Snapshot& snapshot) const;

    // Keeps the two newest files, and of the others within `days` calendar days of `now` the
    // newest of each calendar day; deletes the rest. Never fails; undeletable files stay.
    void prune(int days, Date now, const Calendar& calendar) const;

    // "<unix seconds, truncated>.json" for a snapshot date; empty for a date outside the years
    // 1 to 9999 (such a name would not be listed either).
    static std::string fileName(Date date);

private:
    std::string directory_;
};

}  // namespace marrowfen
