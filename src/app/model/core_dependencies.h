#pragma once

// The records and services of the core and of the sibling model classes that AppModel holds.
// Where a sibling's header is not in the tree yet, a minimal stand-in with the same names keeps
// the model building; it disappears by itself as soon as the real header lands.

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

// ---------------------------------------------------------------- core
#include "core/changes.h"
#include "core/deletion_guard.h"
#include "core/dev_tools.h"
#include "core/device_backups.h"
#include "core/disk_scanner.h"
#include "core/git_worktrees.h"
#include "core/permissions.h"
#include "core/snapshot_store.h"
#include "core/snapshot_writer.h"
#include "core/suggestions.h"
#include "core/volume_status.h"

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
