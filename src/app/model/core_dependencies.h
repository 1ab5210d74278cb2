#pragma once

// The records and services of the core and of the sibling model classes that AppModel holds.
// Where the real header is not in the tree yet, a minimal stand-in with the same names keeps
// the model building: records carry their documented fields, services answer "nothing".
// Each stand-in disappears by itself as soon as the real header lands, and this file then
// only includes them.

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/file_item.h"
#include "core/node.h"
#include "core/snapshot.h"

// ---------------------------------------------------------------- snapshot store and writer
#if __has_include("core/snapshot_store.h")
#include "core/snapshot_store.h"
#define MARROWFEN_HAVE_SNAPSHOT_STORE 1
#else
#define MARROWFEN_HAVE_SNAPSHOT_STORE 0
namespace marrowfen {
struct SnapshotStore {
    struct Entry {
        Date date;
        std::string url;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::string directory;
    explicit SnapshotStore(std::string folder = {}) : directory(std::move(folder)) {}
    std::vector<Entry> entries() const { return {}; }
};
class SnapshotWriter {
public:
    explicit SnapshotWriter(SnapshotStore store) : store_(std::move(store)) {}

private:
    SnapshotStore store_;
};
}  // namespace marrowfen
#endif

// ---------------------------------------------------------------- volume status
#if __has_include("core/volume_status.h")
#include "core/volume_status.h"
#define MARROWFEN_HAVE_VOLUME_STATUS 1
#else
#define MARROWFEN_HAVE_VOLUME_STATUS 0
namespace marrowfen {
struct VolumeStatus {
    std::string name;
    int64_t total = 0;
    int64_t free = 0;
    int64_t used() const { return total - free > 0 ? total - free : 0; }
    friend bool operator==(const VolumeStatus&, const VolumeStatus&) = default;
};
}  // namespace marrowfen
#endif

// ---------------------------------------------------------------- disk scanner
#if __has_include("core/disk_scanner.h")
#include "core/disk_scanner.h"
#define MARROWFEN_HAVE_DISK_SCANNER 1
#else
#define MARROWFEN_HAVE_DISK_SCANNER 0
namespace marrowfen::DiskScanner {
struct Progress {
    int64_t files = 0;
    int64_t bytes = 0;
};
struct Result {
    Node root;
    int64_t fileCount = 0;
};
}  // namespace marrowfen::DiskScanner
#endif

// ---------------------------------------------------------------- analyses
#if __has_include("core/changes.h")
#include "core/changes.h"
#else
namespace marrowfen {
struct Growth {
    std::string path;
    int64_t delta = 0;
    int64_t size = 0;
    bool isDirectory = false;
    bool isNew = false;
    friend bool operator==(const Growth&, const Growth&) = default;
};
namespace Changes {
inline std::vector<Growth> growth(const Snapshot&, const Snapshot&, int64_t, int) { return {}; }
}  // namespace Changes
}  // namespace marrowfen
#endif

#if __has_include("core/suggestions.h")
#include "core/suggestions.h"
#else
namespace marrowfen {
struct Suggestion {
    struct Location {
        std::string path;
        int64_t size = 0;
        friend bool operator==(const Location&, const Location&) = default;
    };
    std::string id;
    std::string title;
    std::string advice;
    std::string symbol;
    std::vector<Location> locations;
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};
namespace Suggestions {
struct TrashInfo {
    std::string path;
    int64_t size = 0;
    std::vector<Suggestion::Location> hiddenItems;
    friend bool operator==(const TrashInfo&, const TrashInfo&) = default;
};
inline std::vector<Suggestion> find(const Snapshot&, std::string_view, int64_t) { return {}; }
inline std::optional<TrashInfo> trash(const Snapshot&, std::string_view) { return std::nullopt; }
}  // namespace Suggestions
}  // namespace marrowfen
#endif

#if __has_include("core/dev_tools.h")
#include "core/dev_tools.h"
#else
namespace marrowfen {
struct CleanupTarget {
    std::string id;
    std::string title;
    std::string path;
    friend bool operator==(const CleanupTarget&, const CleanupTarget&) = default;
};
namespace DevTools {
struct FoundCleanup {
    CleanupTarget target;
    std::string path;
    int64_t size = 0;
    friend bool operator==(const FoundCleanup&, const FoundCleanup&) = default;
};
struct HuggingFaceItem {
    std::string repo;
    std::string kind;
    std::string path;
    int64_t size = 0;
    friend bool operator==(const HuggingFaceItem&, const HuggingFaceItem&) = default;
};
inline std::vector<FoundCleanup> cleanups(const Snapshot&, std::string_view, int64_t) { return {}; }
inline std::vector<HuggingFaceItem> huggingFace(const Snapshot&, std::string_view) { return {}; }
}  // namespace DevTools
}  // namespace marrowfen
#endif

#if __has_include("core/device_backups.h")
#include "core/device_backups.h"
#else
namespace marrowfen {
struct DeviceBackup {
    std::string path;
    std::string name;
    std::optional<std::string> model;
    std::optional<Date> lastBackup;
    int64_t size = 0;
    bool isOld(Date now, double after) const {
        return lastBackup && now.since(*lastBackup) > after * 86400.0;
    }
    friend bool operator==(const DeviceBackup&, const DeviceBackup&) = default;
};
namespace DeviceBackups {
inline std::vector<DeviceBackup> find(const Snapshot&, std::string_view) { return {}; }
}  // namespace DeviceBackups
}  // namespace marrowfen
#endif

#if __has_include("core/git_worktrees.h")
#include "core/git_worktrees.h"
#else
namespace marrowfen {
struct GitWorktree {
    std::string path;
    int64_t size = 0;
    std::optional<std::string> repository;
    std::optional<std::string> repositoryPath;
    std::optional<std::string> branch;
    std::optional<Date> lastUsed;
    bool isOrphaned = false;
    friend bool operator==(const GitWorktree&, const GitWorktree&) = default;
};
namespace GitWorktrees {
inline std::vector<GitWorktree> find(const Snapshot&, int64_t) { return {}; }
}  // namespace GitWorktrees
}  // namespace marrowfen
#endif

#if __has_include("core/deletion_guard.h")
#include "core/deletion_guard.h"
#else
namespace marrowfen {
struct DeletionGuard {
    std::string home;
    explicit DeletionGuard(std::string homeFolder) : home(std::move(homeFolder)) {}
};
}  // namespace marrowfen
#endif

// ---------------------------------------------------------------- sibling model classes
#if __has_include("app/model/preferences.h")
#include "app/model/preferences.h"
#define MARROWFEN_HAVE_PREFERENCES 1
#else
#define MARROWFEN_HAVE_PREFERENCES 0
namespace marrowfen {
enum class ScanScope { home, disk };
enum class AppPresence { menuBar, dock };
// In memory only, without change signals.
class Preferences : public QObject {
public:
    int64_t warningThresholdGB() const { return warningThresholdGB_; }
    ScanScope scope() const { return scope_; }
    int64_t scanIntervalHours() const { return scanIntervalHours_; }
    bool hasStarted() const { return hasStarted_; }
    void setWarningThresholdGB(int64_t value) { warningThresholdGB_ = value; }
    void setScope(ScanScope value) { scope_ = value; }
    void setScanIntervalHours(int64_t value) { scanIntervalHours_ = value; }
    void setHasStarted(bool value) { hasStarted_ = value; }

private:
    int64_t warningThresholdGB_ = 20;
    ScanScope scope_ = ScanScope::home;
    int64_t scanIntervalHours_ = 6;
    bool hasStarted_ = false;
};
}  // namespace marrowfen
#endif

#if __has_include("app/model/developer_tools.h")
#include "app/model/developer_tools.h"
#define MARROWFEN_HAVE_DEVELOPER_TOOLS 1
#else
#define MARROWFEN_HAVE_DEVELOPER_TOOLS 0
namespace marrowfen {
class DeveloperTools : public QObject {};
}  // namespace marrowfen
#endif
