#pragma once

// The lists the views show, one model per record type, each with named roles. Texts are plain
// text (names and paths as they are); dates are QDateTime, invalid when unknown, with a
// `has...` role beside each optional value. Owned by the object that holds the list; main
// thread only.

#include "app/model/record_list.h"
#include "core/changes.h"
#include "core/dev_tools.h"
#include "core/device_backups.h"
#include "core/file_item.h"
#include "core/git_worktrees.h"
#include "core/snapshot_store.h"
#include "core/suggestions.h"
#include "core/tool_parsers.h"

namespace marrowfen {

// moc records a template base by its text, so QML tools do not see RecordList as a ListModel;
// each list declares `count` again for them.

// Stored snapshots, newest first.
class HistoryList : public RecordList<SnapshotStore::Entry> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Qt keeps the numbers below Qt::UserRole (256) for itself, so DateRole is 257 and UrlRole
    // 258. Each list counts from 257 again, so a role number means something only together with
    // its own list.
    enum Role { DateRole = Qt::UserRole + 1, UrlRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    // The row of `entry`, or -1.
    int rowOf(const SnapshotStore::Entry& entry) const;

protected:
    QVariant value(const SnapshotStore::Entry& entry, int role) const override;
};

class GrowthList : public RecordList<Growth> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // A role inserted in the middle shifts the numbers after it, so code should use the
    // enumerators or the role names and not keep bare numbers.
    enum Role { PathRole = Qt::UserRole + 1, NameRole, DeltaRole, SizeRole, IsDirectoryRole, IsNewRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const Growth& growth, int role) const override;
};

// `locations` is a list of maps with `path` and `size`.
class SuggestionList : public RecordList<Suggestion> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, AdviceRole, SymbolRole, SizeRole, LocationsRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const Suggestion& suggestion, int role) const override;
};

class FileList : public RecordList<FileItem> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole, SizeRole, ModifiedRole, HasModifiedRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    // The file at `path`, or null.
    const FileItem* find(const std::string& path) const;

protected:
    QVariant value(const FileItem& file, int role) const override;
};

class DeviceBackupList : public RecordList<DeviceBackup> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { PathRole = Qt::UserRole + 1, NameRole, LastBackupRole, HasLastBackupRole, SizeRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    // The first backup at exactly this path, or null. The pointer leads into the rows, so it must
    // not be kept past the next assign.
    const DeviceBackup* find(const std::string& path) const;

protected:
    QVariant value(const DeviceBackup& backup, int role) const override;
};

class WorktreeList : public RecordList<GitWorktree> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        NameRole,
        SizeRole,
        RepositoryRole,
        HasRepositoryRole,
        BranchRole,
        HasBranchRole,
        LastUsedRole,
        HasLastUsedRole,
        IsOrphanedRole,
    };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    // Null when no row has this path; the pointer holds until the next assign.
    const GitWorktree* find(const std::string& path) const;

protected:
    QVariant value(const GitWorktree& worktree, int role) const override;
};

// Developer caches found in the snapshot; `id` is the catalogue entry's.
class DevCleanupList : public RecordList<DevTools::FoundCleanup> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        AdviceRole,
        SymbolRole,
        CommandLineRole,
        HasCommandLineRole,
        PathRole,
        SizeRole,
    };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    // Takes the catalogue id, not a path. Should one id be found at several paths, the first row
    // wins; null when there is none.
    const DevTools::FoundCleanup* find(const std::string& id) const;

protected:
    QVariant value(const DevTools::FoundCleanup& found, int role) const override;
};

class HuggingFaceList : public RecordList<DevTools::HuggingFaceItem> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { RepoRole = Qt::UserRole + 1, KindRole, PathRole, SizeRole, NameRole, OwnerRole, HasOwnerRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    const DevTools::HuggingFaceItem* find(const std::string& path) const;

protected:
    QVariant value(const DevTools::HuggingFaceItem& item, int role) const override;
};

class DockerUsageList : public RecordList<DevTools::DockerUsage> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TypeRole = Qt::UserRole + 1, CountRole, ActiveRole, SizeRole, ReclaimableRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const DevTools::DockerUsage& usage, int role) const override;
};

class OllamaModelList : public RecordList<DevTools::OllamaModel> {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, SizeRole, ModifiedRole };
    Q_ENUM(Role)
    using RecordList::RecordList;
    QHash<int, QByteArray> roleNames() const override;
    const DevTools::OllamaModel* find(const std::string& name) const;

protected:
    QVariant value(const DevTools::OllamaModel& model, int role) const override;
};

}  // namespace marrowfen
