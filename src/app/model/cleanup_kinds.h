#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/cleanup_texts.h"
#include "app/model/tool_runner.h"
#include "core/deletion_guard.h"
#include "core/dev_tools.h"
#include "core/device_backups.h"
#include "core/file_item.h"
#include "core/git_worktrees.h"
#include "core/tool_parsers.h"

namespace marrowfen::CleanupKinds {

// What the runner does once a clean-up's work and re-measurements are done.
enum class FollowUp {
    none,
    refreshDocker,  // the Docker figures are read again
    refreshOllama,  // the model list is read again
};

// The work of a confirmed clean-up: runs off the main thread and gets the guard made for
// this clean-up (read when the work starts). Touches no model.
using Work = std::function<std::optional<CleanupFailure>(const DeletionGuard& guard)>;

// One clean-up as data: the texts of its confirmation card and what confirming it does.
struct Offer {
    CleanupTexts::Card card;
    std::string id;                          // the identifier in runningCleanups
    QString label;                           // past-tense opening of the success line
    std::optional<int64_t> estimate;         // bytes expected to free
    std::vector<std::string> remeasure;      // measured again afterwards, in order
    // The item the work deletes or moves away; the card is offered only where the user may
    // remove it. Nothing for clean-ups that empty folders or run a tool.
    std::optional<std::string> removes;
    FollowUp followUp = FollowUp::none;
    // Moved to the Trash at once on the main thread (a rename) instead of a run.
    std::optional<FileItem> trashMove;
    Work work;
};

// What every kind needs besides its own record.
struct Context {
    std::string home;  // the home folder as the system reports it
    std::shared_ptr<ToolRunner> tools;
    QLocale locale;
};

Offer moveToTrash(const Context& context, const FileItem& item);
// `trashFolder` in the shown snapshot's form; `trashSize` its node's size, when it has one.
Offer emptyTrash(const Context& context, const std::string& trashFolder, std::optional<int64_t> trashSize);
// `lastBackedUp`: the relative date, when the backup date is known.
Offer deleteBackup(const Context& context, const DeviceBackup& backup, const std::optional<QString>& lastBackedUp);
// `uncommittedChanges`: counted before the card, nothing when git could not tell (or the
// worktree is orphaned).
Offer removeWorktree(const Context& context, const GitWorktree& worktree, std::optional<int> uncommittedChanges);
// Any item deleted for good; `note` is the card's note.
Offer deleteItem(const Context& context, const std::string& path, const QString& name, int64_t size,
                 const QString& note);
// A catalogue entry: its command run, or its folder emptied.
Offer cleanup(const Context& context, const DevTools::FoundCleanup& found);
// `containerImages`: the folders measured again after container clean-ups.
Offer dockerPrune(const Context& context, int64_t reclaimable, const std::vector<std::string>& containerImages);
Offer dockerVolumesPrune(const Context& context, int64_t reclaimable, const std::vector<std::string>& containerImages);
// `modelsFolder`: where the models are kept, measured again afterwards.
Offer ollamaRemove(const Context& context, const DevTools::OllamaModel& model, const std::string& modelsFolder);

}  // namespace marrowfen::CleanupKinds
