/*
 * Presents one folder of the shown snapshot as a title, size, back target and list of children. A
 * change of snapshot or of the navigation's folder path leads to refresh, which resolves the path
 * to a node, derives the texts and numbers from it, hands the node to the child list and then
 * emits changed. Nodes are plain pointers into the snapshot's tree, so the child list holds a
 * shared reference to that snapshot for as long as it shows one of its nodes.
 */
#include "app/presenters/folder_browser.h"

#include <QCoreApplication>

#include "app/model/app_model.h"
#include "app/model/navigation.h"
#include "app/model/snapshot_history.h"
#include "app/model/value_types.h"
#include "app/model/locale_format.h"
#include "app/presenters/large_files.h"
#include "app/presenters/relative_time.h"
#include "core/paths.h"
#include "platform/platform.h"

namespace marrowfen {

namespace Folders {

// Falls back to the root when the path is empty or this snapshot has no such folder, as can happen
// when a newer scan replaces the one being browsed. The returned node points into the snapshot and
// must not outlive it.
Place place(const Snapshot& snapshot, const std::string& folderPath) {
    Place result;
    result.path = snapshot.rootPath();
    result.node = &snapshot.root;
    if (!folderPath.empty()) {
        if (const Node* node = snapshot.node(folderPath)) {
            result.path = folderPath;
            result.node = node;
        }
    }
    // Compared by path, so asking for the root by its own path counts as being at the root too.
    result.atRoot = result.path == snapshot.rootPath();
    return result;
}

std::string childPath(const std::string& path, const std::string& name) {
    std::string joined = path;
    // Avoids a doubled slash below the disk root: "/" and "usr" give "/usr", while "/home/ann" and
    // "docs" give "/home/ann/docs".
    if (joined.empty() || joined.back() != '/') joined += '/';
    return joined + name;
}

std::string backTarget(const std::string& path, const std::string& root) {
    const size_t slash = path.find_last_of('/');
    // A slash at position 0 is kept, so the parent of "/usr" is "/" and not an empty text.
    std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    // Going back never climbs above the root. With root "/home/ann", the path "/home/ann" has the
    // parent "/home", which is shorter and is replaced by the root. Only lengths are compared, so
    // the path is expected to lie within the root.
    if (parent.size() < root.size()) parent = root;
    return parent;
}

QString title(const Place& place, const std::string& root) {
    if (place.atRoot) {
        const bool wholeDisk = root == Platform::wholeDiskRoot();
        return wholeDisk ? QCoreApplication::translate("FoldersTab", "Entire disk")
                         : QCoreApplication::translate("FoldersTab", "Home folder");
    }
    // Trailing slashes would leave nothing after the last one, so they go first: "/data/docs/" is
    // titled "docs".
    std::string_view path = place.path;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.find_last_of('/');
    return QString::fromStdString(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
}

QString smallItemsLabel(bool hasChildren) {
    if (hasChildren) return QCoreApplication::translate("FoldersTab", "Other small items");
    return QCoreApplication::translate("FoldersTab", "Only small items, each under %1")
        .arg(formatBytes(NodeSize::minimum));
}

double fraction(int64_t childSize, int64_t folderSize) {
    // An empty folder would otherwise divide by zero.
    if (folderSize < 1) return 0;
    return static_cast<double>(childSize) / static_cast<double>(folderSize);
}

}  // namespace Folders

// ---------------------------------------------------------------- the child list

int FolderChildList::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children here.
    if (parent.isValid() || !node_) return 0;
    return static_cast<int>(node_->children.size());
}

QVariant FolderChildList::data(const QModelIndex& index, int role) const {
    // Rejects rows outside the current count before the row number is used to index the children.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !node_) return {};
    const Node& child = node_->children[static_cast<size_t>(index.row())];
    switch (role) {
    case NameRole: return QString::fromStdString(child.name);
    case PathRole: return QString::fromStdString(Folders::childPath(path_, child.name));
    case SizeRole: return QVariant::fromValue<qint64>(child.size);
    case IsDirectoryRole: return child.isDirectory;
    // A directory without recorded children does not open, since there would be nothing to list.
    case OpensRole: return child.isDirectory && !child.children.empty();
    case SubtitleRole:
        if (child.isDirectory || !child.modified) return QString();
        // Ages are measured from the time given to show, so the rows agree with each other but do
        // not advance until the next refresh.
        return QCoreApplication::translate("FoldersTab", "Modified %1")
            .arg(RelativeTime::string(toDateTime(child.modified), now_));
    case FractionRole: return Folders::fraction(child.size, node_->size);
    default: return {};
    }
}

QHash<int, QByteArray> FolderChildList::roleNames() const {
    return {{NameRole, "name"},         {PathRole, "path"},         {SizeRole, "size"},
            {IsDirectoryRole, "isDirectory"}, {OpensRole, "opens"}, {SubtitleRole, "subtitle"},
            {FractionRole, "fraction"}};
}

// The node must belong to the given snapshot, or both must be null. Everything is swapped inside
// one model reset, because replacing the snapshot may free the old tree while the old node pointer
// is still set.
void FolderChildList::show(std::shared_ptr<const Snapshot> snapshot, const Node* node, std::string path,
                           QDateTime now) {
    beginResetModel();
    snapshot_ = std::move(snapshot);
    node_ = node;
    path_ = std::move(path);
    now_ = std::move(now);
    endResetModel();
}

// ---------------------------------------------------------------- the browser

FolderBrowser::FolderBrowser(QObject* parent)
    : QObject(parent), children_(new FolderChildList(this)), now_([] { return QDateTime::currentDateTime(); }) {}

void FolderBrowser::setModel(AppModel* model) {
    if (model_ == model) return;
    if (model_) {
        // Without a named signal or slot this drops every connection from that sender to the
        // browser, so a replaced model can no longer trigger refreshes.
        disconnect(model_->snapshots(), nullptr, this, nullptr);
        disconnect(model_->navigation(), nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_->snapshots(), &SnapshotHistory::snapshotChanged, this, &FolderBrowser::refresh);
        connect(model_->navigation(), &Navigation::folderPathChanged, this, &FolderBrowser::refresh);
    }
    // Runs before modelChanged, so listeners already read values that belong to the new model.
    refresh();
    emit modelChanged();
}

void FolderBrowser::refresh() {
    const SnapshotRef shown = model_ ? model_->snapshots()->shown() : nullptr;
    present_ = shown != nullptr;
    if (!shown) {
        // Cleared before the child list lets go of its snapshot, as the place holds a pointer into
        // the same tree.
        place_ = {};
        title_.clear();
        size_ = 0;
        back_.clear();
        unlisted_ = 0;
        children_->show(nullptr, nullptr, {}, {});
        emit changed();
        return;
    }
    place_ = Folders::place(*shown, model_->navigation()->folderPath().toStdString());
    title_ = Folders::title(place_, shown->rootPath());
    size_ = place_.node->size;
    // An empty back target stands for the root, where there is nowhere to return to.
    back_ = place_.atRoot ? std::string() : Folders::backTarget(place_.path, shown->rootPath());
    unlisted_ = place_.node->unlistedSize();
    // Passing the snapshot along with the node is what keeps the node in place_ alive after the
    // local reference ends.
    children_->show(shown, place_.node, place_.path, now_());
    emit changed();
}

}  // namespace marrowfen
