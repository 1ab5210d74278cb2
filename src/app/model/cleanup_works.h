#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "app/model/tool_runner.h"
#include "core/deletion_guard.h"
#include "core/volume_status.h"

namespace marrowfen::CleanupWorks {

// The tool runs of the clean-up works. Each blocks for up to its time-out: call them off the
// main thread. Failures come back as values with a line the user can read.

// `tool` with `arguments`; nothing on success.
std::optional<CleanupFailure> runTool(ToolRunner& runner, const QString& tool, const QStringList& arguments);
// docker volume prune -a -f, again without -a when the client does not know the flag.
std::optional<CleanupFailure> pruneUnusedVolumes(ToolRunner& runner);
// The number of uncommitted changes of a worktree, or nothing when git cannot tell.
std::optional<int> uncommittedChanges(ToolRunner& runner, const std::string& path);

}  // namespace marrowfen::CleanupWorks
