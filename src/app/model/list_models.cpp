/*
 * Maps the records of each list model to the named roles a view asks for. Every class follows one
 * pattern: roleNames ties role numbers to names, and value turns one record and one role into a
 * QVariant. An optional field gives an empty text or an invalid date, and its has role tells
 * whether there was a value. The lookups walk the held rows from the front and give a pointer into
 * them, or null.
 */
#include "app/model/list_models.h"

#include <algorithm>

#include "app/model/value_types.h"
#include "core/paths.h"

namespace marrowfen {
namespace {

// The bytes are read as UTF-8. A path with other bytes does not survive the trip to QString and
// back, so its role text would not find the row again.
QString qs(const std::string& text) { return QString::fromStdString(text); }
// A missing text and an empty one look the same from here; the has roles keep them apart.
QString qs(const std::optional<std::string>& text) { return text ? qs(*text) : QString(); }

// T needs an id() that compares with Key. The first match wins if ids repeat, and the pointer
// holds only until the vector changes, so callers copy what they need before the list is assigned
// again.
template <typename T, typename Key>
const T* findBy(const std::vector<T>& items, const Key& key) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id() == key; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

// QML delegates look these names up at run time, so a changed string breaks them without any
// compile error.
QHash<int, QByteArray> HistoryList::roleNames() const { return {{DateRole, "date"}, {UrlRole, "url"}}; }

int HistoryList::rowOf(const SnapshotStore::Entry& entry) const {
    // Whole entries are compared, not only the date or the url. The distance from the first row is
    // the row number, so a match on the third entry gives 2.
    const auto it = std::find(items().begin(), items().end(), entry);
    return it == items().end() ? -1 : int(it - items().begin());
}

QVariant HistoryList::value(const SnapshotStore::Entry& entry, int role) const {
    switch (role) {
    case DateRole: return toDateTime(entry.date);
    case UrlRole: return qs(entry.url);
    }
    // Reached for a role outside the enum, such as Qt::DisplayRole. An invalid QVariant is how a
    // Qt model says that it has nothing for a role.
    return {};
}

QHash<int, QByteArray> GrowthList::roleNames() const {
    return {{PathRole, "path"}, {NameRole, "name"},           {DeltaRole, "delta"},
            {SizeRole, "size"}, {IsDirectoryRole, "isDirectory"}, {IsNewRole, "isNew"}};
}

QVariant GrowthList::value(const Growth& growth, int role) const {
    switch (role) {
    case PathRole: return qs(growth.path);
    // The name is worked out from the path on each read, so the two cannot disagree.
    case NameRole: return qs(Paths::lastComponent(growth.path));
    // The cast settles on one QVariant constructor: int64_t is long on some platforms, and
    // QVariant has no constructor for long.
    case DeltaRole: return qint64(growth.delta);
    case SizeRole: return qint64(growth.size);
    case IsDirectoryRole: return growth.isDirectory;
    case IsNewRole: return growth.isNew;
    }
    return {};
}

QHash<int, QByteArray> SuggestionList::roleNames() const {
    return {{IdRole, "id"},         {TitleRole, "title"}, {AdviceRole, "advice"},
            {SymbolRole, "symbol"}, {SizeRole, "size"},   {LocationsRole, "locations"}};
}

QVariant SuggestionList::value(const Suggestion& suggestion, int role) const {
    switch (role) {
    case IdRole: return qs(suggestion.id);
    case TitleRole: return qs(suggestion.title);
    case AdviceRole: return qs(suggestion.advice);
    case SymbolRole: return qs(suggestion.symbol);
    // The size of the suggestion as a whole; the size of each place travels inside LocationsRole.
    case SizeRole: return qint64(suggestion.size());
    case LocationsRole: return locationMaps(suggestion.locations);
    }
    return {};
}

QHash<int, QByteArray> FileList::roleNames() const {
    return {{PathRole, "path"},
            {NameRole, "name"},
            {SizeRole, "size"},
            {ModifiedRole, "modified"},
            {HasModifiedRole, "hasModified"}};
}

// Relies on FileItem::id() being the path; a different id there would make this lookup miss
// without an error.
const FileItem* FileList::find(const std::string& path) const { return findBy(items(), path); }

QVariant FileList::value(const FileItem& file, int role) const {
    switch (role) {
    case PathRole: return qs(file.path);
    case NameRole: return qs(file.name());
    case SizeRole: return qint64(file.size);
    // Without a known time this is an invalid QDateTime, so a view checks hasModified before it
    // formats the date.
    case ModifiedRole: return toDateTime(file.modified);
    case HasModifiedRole: return file.modified.has_value();
    }
    return {};
}

QHash<int, QByteArray> DeviceBackupList::roleNames() const {
    return {{PathRole, "path"},
            {NameRole, "name"},
            {LastBackupRole, "lastBackup"},
            {HasLastBackupRole, "hasLastBackup"},
            {SizeRole, "size"}};
}

const DeviceBackup* DeviceBackupList::find(const std::string& path) const {
    // Compares the path field itself, so this lookup does not depend on an id() as findBy does.
    // The text has to match exactly: "/a/b/" does not find "/a/b".
    const auto it = std::find_if(items().begin(), items().end(), [&](const DeviceBackup& b) { return b.path == path; });
    return it == items().end() ? nullptr : &*it;
}

QVariant DeviceBackupList::value(const DeviceBackup& backup, int role) const {
    switch (role) {
    case PathRole: return qs(backup.path);
    case NameRole: return qs(backup.name);
    case LastBackupRole: return toDateTime(backup.lastBackup);
    case HasLastBackupRole: return backup.lastBackup.has_value();
    case SizeRole: return qint64(backup.size);
    }
    return {};
}

QHash<int, QByteArray> WorktreeList::roleNames() const {
    return {{PathRole, "path"},
            {NameRole, "name"},
            {SizeRole, "size"},
            {RepositoryRole, "repository"},
            {HasRepositoryRole, "hasRepository"},
            {BranchRole, "branch"},
            {HasBranchRole, "hasBranch"},
            {LastUsedRole, "lastUsed"},
            {HasLastUsedRole, "hasLastUsed"},
            {IsOrphanedRole, "isOrphaned"}};
}

const GitWorktree* WorktreeList::find(const std::string& path) const {
    // An exact match on the path text, as for device backups.
    const auto it = std::find_if(items().begin(), items().end(), [&](const GitWorktree& w) { return w.path == path; });
    return it == items().end() ? nullptr : &*it;
}

QVariant WorktreeList::value(const GitWorktree& worktree, int role) const {
    switch (role) {
    case PathRole: return qs(worktree.path);
    case NameRole: return qs(worktree.name());
    case SizeRole: return qint64(worktree.size);
    case RepositoryRole: return qs(worktree.repository);
    case HasRepositoryRole: return worktree.repository.has_value();
    case BranchRole: return qs(worktree.branch);
    case HasBranchRole: return worktree.branch.has_value();
    case LastUsedRole: return toDateTime(worktree.lastUsed);
    case HasLastUsedRole: return worktree.lastUsed.has_value();
    // Read from a field of its own, not worked out from a missing repository, so a view should not
    // take hasRepository as the answer to this question.
    case IsOrphanedRole: return worktree.isOrphaned;
    }
    return {};
}

QHash<int, QByteArray> DevCleanupList::roleNames() const {
    return {{IdRole, "id"},
            {TitleRole, "title"},
            {AdviceRole, "advice"},
            {SymbolRole, "symbol"},
            {CommandLineRole, "commandLine"},
            {HasCommandLineRole, "hasCommandLine"},
            {PathRole, "path"},
            {SizeRole, "size"}};
}

// Matches on id() while IdRole reads target.id. Both have to stay the same text, or an id taken
// from a row would not lead back to it.
const DevTools::FoundCleanup* DevCleanupList::find(const std::string& id) const { return findBy(items(), id); }

// The texts come from the catalogue entry in target and are the same wherever it is found; only
// path and size belong to this find.
QVariant DevCleanupList::value(const DevTools::FoundCleanup& found, int role) const {
    switch (role) {
    case IdRole: return qs(found.target.id);
    case TitleRole: return qs(found.target.title);
    case AdviceRole: return qs(found.target.advice);
    case SymbolRole: return qs(found.target.symbol);
    case CommandLineRole: return qs(found.target.commandLine());
    // Asks commandLine() again rather than testing the text, since an empty text alone would not
    // show that there is no command.
    case HasCommandLineRole: return found.target.commandLine().has_value();
    case PathRole: return qs(found.path);
    case SizeRole: return qint64(found.size);
    }
    return {};
}

QHash<int, QByteArray> HuggingFaceList::roleNames() const {
    return {{RepoRole, "repo"}, {KindRole, "kind"},   {PathRole, "path"},        {SizeRole, "size"},
            {NameRole, "name"}, {OwnerRole, "owner"}, {HasOwnerRole, "hasOwner"}};
}

const DevTools::HuggingFaceItem* HuggingFaceList::find(const std::string& path) const {
    // HuggingFaceItem::id() has to be the path for this to work; the repo is not the key.
    return findBy(items(), path);
}

QVariant HuggingFaceList::value(const DevTools::HuggingFaceItem& item, int role) const {
    switch (role) {
    case RepoRole: return qs(item.repo);
    case KindRole: return qs(item.kind);
    case PathRole: return qs(item.path);
    case SizeRole: return qint64(item.size);
    case NameRole: return qs(item.name());
    // Without an owner this is an empty text, and HasOwnerRole is false.
    case OwnerRole: return qs(item.owner());
    case HasOwnerRole: return item.owner().has_value();
    }
    return {};
}

QHash<int, QByteArray> DockerUsageList::roleNames() const {
    return {{TypeRole, "type"}, {CountRole, "count"}, {ActiveRole, "active"}, {SizeRole, "size"},
            {ReclaimableRole, "reclaimable"}};
}

QVariant DockerUsageList::value(const DevTools::DockerUsage& usage, int role) const {
    switch (role) {
    case TypeRole: return qs(usage.type);
    case CountRole: return qint64(usage.count);
    case ActiveRole: return qint64(usage.active);
    case SizeRole: return qint64(usage.size);
    // The same field that DeveloperTools adds up for its two totals, so a change of its meaning
    // here changes them as well.
    case ReclaimableRole: return qint64(usage.reclaimable);
    }
    return {};
}

QHash<int, QByteArray> OllamaModelList::roleNames() const {
    return {{NameRole, "name"}, {SizeRole, "size"}, {ModifiedRole, "modified"}};
}

// The key is the model's name, which OllamaModel::id() has to return.
const DevTools::OllamaModel* OllamaModelList::find(const std::string& name) const { return findBy(items(), name); }

QVariant OllamaModelList::value(const DevTools::OllamaModel& model, int role) const {
    switch (role) {
    case NameRole: return qs(model.name);
    case SizeRole: return qint64(model.size);
    // A text, not a QDateTime as in FileList: a view can show it but cannot format or sort it as a
    // date.
    case ModifiedRole: return qs(model.modified);
    }
    return {};
}

}  // namespace marrowfen
