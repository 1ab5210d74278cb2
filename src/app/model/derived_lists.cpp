/*
 * Derives the lists and cards from a snapshot in two steps. The static compute touches no object
 * state and returns plain values, so it can run on any thread; apply then moves them into the list
 * models on the main thread. The old backup is not stored but picked from the backup list at each
 * call, since its age depends on the clock.
 */
#include "app/model/derived_lists.h"

#include "core/dev_tools.h"
#include "core/device_backups.h"
#include "core/git_worktrees.h"
#include "core/removal.h"

namespace marrowfen {
namespace {

// Sizes are in bytes, decimal units.
constexpr int64_t worktreeMinimum = 100'000'000;
constexpr int64_t trashCardMinimum = 1'000'000'000;
constexpr int64_t suggestionMinimum = 500'000'000;
constexpr size_t largestFilesLimit = 100;
constexpr int64_t devCacheMinimum = 50'000'000;
constexpr int64_t oldBackupMinimum = 2'000'000'000;
constexpr double oldBackupAfterDays = 90;

}  // namespace

DerivedLists::Values DerivedLists::compute(const Snapshot& snapshot, const std::string& home) {
    Values v;
    v.deviceBackups = DeviceBackups::find(snapshot, home);
    v.worktrees = GitWorktrees::find(snapshot, worktreeMinimum);
    v.trash = Suggestions::trash(snapshot, home);
    // Trash too small for the card can still be a suggestion: at 700,000,000 bytes it is under the
    // card's minimum but over the one for suggestions.
    if (v.trash && v.trash->size < trashCardMinimum) v.trash.reset();
    // Only folders the user may remove are suggested: a whole-disk scan sees other people's too.
    v.suggestions = Suggestions::offerable(
        Suggestions::find(snapshot, home, suggestionMinimum),
        [user = Removal::currentUser()](const std::string& path) { return Removal::userMayRemove(path, user); },
        suggestionMinimum);
    if (v.trash) {
        // The Trash shows either as its card or as a suggestion, never both.
        std::erase_if(v.suggestions, [](const Suggestion& s) { return s.id == "trash"; });
    }
    v.largestFiles = snapshot.largestFiles(largestFilesLimit);
    v.devCleanups = DevTools::cleanups(snapshot, home, devCacheMinimum);
    v.huggingFace = DevTools::huggingFace(snapshot, home);
    return v;
}

DerivedLists::DerivedLists(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      clock_(std::move(clock)),
      growth_(new GrowthList(this)),
      suggestions_(new SuggestionList(this)),
      largestFiles_(new FileList(this)),
      deviceBackups_(new DeviceBackupList(this)),
      worktrees_(new WorktreeList(this)),
      devCleanups_(new DevCleanupList(this)),
      huggingFace_(new HuggingFaceList(this)) {
    // The old backup is chosen from these rows, so a reset of the list may change the answer.
    connect(deviceBackups_, &QAbstractItemModel::modelReset, this, &DerivedLists::oldBackupChanged);
}

TrashValue DerivedLists::trash() const { return trash_ ? TrashValue::from(*trash_) : TrashValue(); }

std::optional<DeviceBackup> DerivedLists::oldBackupRecord() const {
    const Date now = clock_->now();
    std::optional<DeviceBackup> best;
    for (const DeviceBackup& backup : deviceBackups_->items()) {
        // A backup of exactly 2,000,000,000 bytes is large enough; one byte less is skipped.
        if (backup.size < oldBackupMinimum || !backup.isOld(now, oldBackupAfterDays)) continue;
        if (!best || backup.size > best->size) best = backup;  // ties: the earlier one stays
    }
    return best;
}

DeviceBackupValue DerivedLists::oldBackup() const {
    const auto backup = oldBackupRecord();
    if (!backup) return {};
    DeviceBackupValue value = DeviceBackupValue::from(*backup);
    // Asked anew at each call, as the record does not carry this permission.
    value.removable = Removal::userMayRemove(backup->path, Removal::currentUser());
    return value;
}

// Every member of `v` replaces what is shown, so growth, which compute leaves empty, must be
// filled in beforehand or its list is emptied.
void DerivedLists::apply(Values v) {
    suggestions_->assign(std::move(v.suggestions));
    if (v.trash != trash_) {
        // Stored before the signal, so that a slot reading trash() gets the new value.
        trash_ = std::move(v.trash);
        emit trashChanged();
    }
    deviceBackups_->assign(std::move(v.deviceBackups));
    worktrees_->assign(std::move(v.worktrees));
    largestFiles_->assign(std::move(v.largestFiles));
    devCleanups_->assign(std::move(v.devCleanups));
    huggingFace_->assign(std::move(v.huggingFace));
    growth_->assign(std::move(v.growth));
}

}  // namespace marrowfen
