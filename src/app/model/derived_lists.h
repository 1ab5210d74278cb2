#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/clock.h"
#include "app/model/list_models.h"
#include "app/model/value_types.h"
#include "core/snapshot.h"

namespace marrowfen {

// Everything derived from the shown snapshot (and the baseline, for growth): the Overview's
// cards and suggestions, the largest files and the Developer tab's lists. Owned by AppModel,
// written by SnapshotHistory when a recompute lands; main thread only. A list set to the rows
// it already holds notifies nobody.
class DerivedLists : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::GrowthList* growth READ growth CONSTANT)
    Q_PROPERTY(marrowfen::SuggestionList* suggestions READ suggestions CONSTANT)
    Q_PROPERTY(marrowfen::FileList* largestFiles READ largestFiles CONSTANT)
    Q_PROPERTY(marrowfen::DeviceBackupList* deviceBackups READ deviceBackups CONSTANT)
    Q_PROPERTY(marrowfen::WorktreeList* worktrees READ worktrees CONSTANT)
    Q_PROPERTY(marrowfen::DevCleanupList* devCleanups READ devCleanups CONSTANT)
    Q_PROPERTY(marrowfen::HuggingFaceList* huggingFace READ huggingFace CONSTANT)
    Q_PROPERTY(bool hasTrash READ hasTrash NOTIFY trashChanged)
    Q_PROPERTY(marrowfen::TrashValue trash READ trash NOTIFY trashChanged)
    Q_PROPERTY(bool hasOldBackup READ hasOldBackup NOTIFY oldBackupChanged)
    Q_PROPERTY(marrowfen::DeviceBackupValue oldBackup READ oldBackup NOTIFY oldBackupChanged)

public:
    // What one recompute gives, computed off the main thread.
    struct Values {
        std::vector<DeviceBackup> deviceBackups;
        std::vector<GitWorktree> worktrees;
        std::optional<Suggestions::TrashInfo> trash;
        std::vector<Suggestion> suggestions;
        std::vector<FileItem> largestFiles;
        std::vector<DevTools::FoundCleanup> devCleanups;
        std::vector<DevTools::HuggingFaceItem> huggingFace;
        std::vector<Growth> growth;
    };

    // The lists of `snapshot` for the home folder `home`, all but growth. Any thread.
    static Values compute(const Snapshot& snapshot, const std::string& home);

    // `clock` tells how old a device backup is.
    explicit DerivedLists(std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    GrowthList* growth() const { return growth_; }
    SuggestionList* suggestions() const { return suggestions_; }
    FileList* largestFiles() const { return largestFiles_; }
    DeviceBackupList* deviceBackups() const { return deviceBackups_; }
    WorktreeList* worktrees() const { return worktrees_; }
    DevCleanupList* devCleanups() const { return devCleanups_; }
    HuggingFaceList* huggingFace() const { return huggingFace_; }

    // The Trash folder of the snapshot, when it holds at least 1,000,000,000 bytes (the
    // suggestion "trash" is then left out of `suggestions`).
    const std::optional<Suggestions::TrashInfo>& trashInfo() const { return trash_; }
    bool hasTrash() const { return trash_.has_value(); }
    TrashValue trash() const;

    // The one old, large device backup the Overview offers as a card: at least 2 GB, last
    // backed up more than 90 days ago; the largest, the earlier on a tie.
    std::optional<DeviceBackup> oldBackupRecord() const;
    bool hasOldBackup() const { return oldBackupRecord().has_value(); }
    DeviceBackupValue oldBackup() const;
    // The time the old-backup rule measures from.
    Date now() const { return clock_->now(); }

    // Installs every list at once.
    void apply(Values values);
    void clear() { apply({}); }

signals:
    void trashChanged();
    // Told whenever the device backups change; the answer also moves with the clock.
    void oldBackupChanged();

private:
    std::shared_ptr<Clock> clock_;
    GrowthList* growth_;
    SuggestionList* suggestions_;
    FileList* largestFiles_;
    DeviceBackupList* deviceBackups_;
    WorktreeList* worktrees_;
    DevCleanupList* devCleanups_;
    HuggingFaceList* huggingFace_;
    std::optional<Suggestions::TrashInfo> trash_;
};

}  // namespace marrowfen
