#pragma once

// The records and services of the core and of the sibling model classes that AppModel holds.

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
#include "core/snapshot_store.h"
#include "core/snapshot_writer.h"
#include "core/suggestions.h"
#include "core/volume_status.h"

// ---------------------------------------------------------------- sibling model classes
#include "app/model/preferences.h"

#include "app/model/developer_tools.h"
