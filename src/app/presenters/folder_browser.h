#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "app/model/app_model.h"
#include "core/node.h"
#include "core/snapshot.h"

namespace marrowfen {


namespace Folders {

// Which folder the Folders tab shows for the model's folder path: the path when the snapshot
// holds a node there, else the root (a path outside the tree, a stale one, or none).
struct Place {
    std::string path;            // the folder shown, in the snapshot's form
    const Node* node = nullptr;  // its node; valid while the snapshot lives
    bool atRoot = true;
};
Place place(const Snapshot& snapshot, const std::string& folderPath);

// A child's path: `path`, a "/" unless it already ends in one, then the name.
std::string childPath(const std::string& path, const std::string& name);

// Where back goes: the shown path without its last component, never above the root.
std::string backTarget(const std::string& path, const std::string& root);

// "Entire disk" at the root of a whole-disk snapshot ("/"), "Home folder" at any other root, else the folder's own name.
QString title(const Place& place, const std::string& root);

// The row for the bytes no child node lists: "Other small items" below listed children, else
// "Only small items, each under 20 MB".
QString smallItemsLabel(bool hasChildren);

// A child's share of its folder; 0 when the folder holds less than one byte.
double fraction(int64_t childSize, int64_t folderSize);

}  // namespace Folders

// The children of the folder the Folders tab shows, largest first, as the snapshot stores
// them. Rows are read from the snapshot on demand, so a folder of thousands of children costs
// no more than the rows a view asks for. Main thread only.
class FolderChildList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PathRole,
        SizeRole,
        IsDirectoryRole,
        OpensRole,      // a folder with child nodes: a tap opens it, its chevron shows
        SubtitleRole,   // "Modified 3 days ago" for a file with a date, else empty
        FractionRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `node`'s children under `path`; `snapshot` keeps the node alive. `now` is the
    // moment relative times are told against.
    void show(std::shared_ptr<const Snapshot> snapshot, const Node* node, std::string path, QDateTime now);

private:
    std::shared_ptr<const Snapshot> snapshot_;
    const Node* node_ = nullptr;
    std::string path_;
    QDateTime now_;
};

// The Folders tab's state, derived from the model's shown snapshot and folder path on every
// change of either. Made by the tab; reads the model and never changes it.
class FolderBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(qint64 size READ size NOTIFY changed)
    Q_PROPERTY(bool atRoot READ atRoot NOTIFY changed)
    Q_PROPERTY(QString backTarget READ backTarget NOTIFY changed)
    Q_PROPERTY(qint64 unlistedSize READ unlistedSize NOTIFY changed)
    Q_PROPERTY(bool hasChildren READ hasChildren NOTIFY changed)
    Q_PROPERTY(QString smallItemsLabel READ smallItemsLabel NOTIFY changed)
    Q_PROPERTY(marrowfen::FolderChildList* children READ children CONSTANT)

public:
    explicit FolderBrowser(QObject* parent = nullptr);

    AppModel* model() const { return model_; }
    void setModel(AppModel* model);

    bool present() const { return present_; }
    QString path() const { return QString::fromStdString(place_.path); }
    const QString& title() const { return title_; }
    qint64 size() const { return size_; }
    bool atRoot() const { return place_.atRoot; }
    QString backTarget() const { return QString::fromStdString(back_); }
    qint64 unlistedSize() const { return unlisted_; }
    bool hasChildren() const { return children_->rowCount() > 0; }
    QString smallItemsLabel() const { return Folders::smallItemsLabel(hasChildren()); }
    FolderChildList* children() const { return children_; }

    // The clock relative times are told by (tests pin it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

signals:
    void modelChanged();
    void changed();

private:
    void refresh();

    QPointer<AppModel> model_;
    FolderChildList* children_;
    std::function<QDateTime()> now_;
    bool present_ = false;
    Folders::Place place_;
    QString title_;
    qint64 size_ = 0;
    std::string back_;
    qint64 unlisted_ = 0;
};

}  // namespace marrowfen
