#pragma once

#include <QDateTime>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/model/list_models.h"
#include "app/model/tool_status.h"

namespace marrowfen::Views {

// The Docker section's frame for a state (see app/presenters/docker_section.h).
struct DockerSectionForm {
    Q_GADGET
    QML_VALUE_TYPE(dockerSectionForm)
    Q_PROPERTY(bool visible MEMBER visible CONSTANT)
    Q_PROPERTY(bool ready MEMBER ready CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(bool canCleanUp MEMBER canCleanUp CONSTANT)
public:
    bool visible = false;   // anything at all (nothing without Docker)
    bool ready = false;     // the rows and the prune footer, else the status line
    QString text;           // the status line
    bool busy = false;      // the status line's spinner
    QString total;          // the header's figure, empty for none
    bool canCleanUp = false;
};

// One line of Docker's disk usage.
struct DockerUsageForm {
    Q_GADGET
    QML_VALUE_TYPE(dockerUsageForm)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString amount MEMBER amount CONSTANT)
    Q_PROPERTY(int tone MEMBER tone CONSTANT)
    Q_PROPERTY(bool removable MEMBER removable CONSTANT)
public:
    QString label;
    QString symbol;
    QString subtitle;
    QString amount;
    int tone = 0;            // a DeveloperRules::Tone
    bool removable = false;  // offers "Remove" (the local volumes)
};

// The Ollama section's frame: whether it shows, its list or its status line.
struct OllamaSectionForm {
    Q_GADGET
    QML_VALUE_TYPE(ollamaSectionForm)
    Q_PROPERTY(bool visible MEMBER visible CONSTANT)
    Q_PROPERTY(bool listed MEMBER listed CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    bool visible = false;
    bool listed = false;
    QString text;
};

// A model row of Ollama or Hugging Face: its two lines and, for Ollama, the clean-up
// identifier whose run makes it busy.
struct ModelRowForm {
    Q_GADGET
    QML_VALUE_TYPE(modelRowForm)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString runningId MEMBER runningId CONSTANT)
public:
    QString title;
    QString subtitle;
    QString runningId;
};

// The Developer tab's rules (app/presenters: DockerSection, WorktreeSection, DeveloperRows),
// as QML calls them.
class DeveloperRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Where the Ollama rows reveal: the one folder every model lives in.
    Q_PROPERTY(QString ollamaFolder READ ollamaFolder CONSTANT)
    Q_PROPERTY(QString cachesEmptyText READ cachesEmptyText CONSTANT)
public:
    // Names a colour role rather than a colour, so the choice of actual colours stays in QML.
    // Q_ENUM below is what lets QML see the names.
    enum Tone { Ink, Warning, Tertiary };
    Q_ENUM(Tone)

    using QObject::QObject;

    // `reclaimable` without the volumes, `volumesReclaimable` theirs (the header sums both).
    Q_INVOKABLE marrowfen::Views::DockerSectionForm docker(int kind, const QString& failure, qint64 reclaimable,
                                                           qint64 volumesReclaimable) const;
    Q_INVOKABLE marrowfen::Views::DockerUsageForm usage(const QString& type, qint64 size, qint64 active, qint64 count,
                                                        qint64 reclaimable) const;
    // The usage row's "Remove" shows over its amount.
    Q_INVOKABLE bool usageOverlay(bool removable, bool hovered, bool removing) const;
    // A section header's byte figure, empty for none.
    Q_INVOKABLE QString total(qint64 bytes) const;

    Q_INVOKABLE marrowfen::Views::OllamaSectionForm ollama(int kind, int models) const;
    Q_INVOKABLE marrowfen::Views::ModelRowForm ollamaRow(const QString& name, const QString& modified) const;
    QString ollamaFolder() const;

    Q_INVOKABLE marrowfen::Views::ModelRowForm huggingFaceRow(const QString& repo, const QString& name,
                                                              const QString& kind, const QString& owner,
                                                              bool hasOwner) const;
    Q_INVOKABLE QString cacheSubtitle(const QString& commandLine, bool hasCommandLine, const QString& advice) const;
    QString cachesEmptyText() const;
};

// The summed "size" role of a list, kept current as the list changes.
class SizeTotal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(double total READ totalNumber NOTIFY totalChanged)
public:
    using QObject::QObject;
    QAbstractItemModel* list() const { return list_; }
    void setList(QAbstractItemModel* list);
    qint64 total() const { return total_; }
    double totalNumber() const { return double(total_); }

signals:
    void listChanged();
    void totalChanged();

private:
    void recount();
    QAbstractItemModel* list_ = nullptr;
    qint64 total_ = 0;
};

// Docker's usage rows the section lists: those with a count or a size.
class ListedDockerRows : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marrowfen::ListModel* rows READ rows WRITE setRows NOTIFY rowsChanged)
public:
    explicit ListedDockerRows(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
    // Kept beside the base class's own source model, which is typed as QAbstractItemModel; QML
    // gets the ListModel type back from here.
    ListModel* rows() const { return rows_; }
    void setRows(ListModel* rows);

signals:
    void rowsChanged();

protected:
    // The base class calls this with a row number of the source, not of the filtered list;
    // returning false hides that row.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ListModel* rows_ = nullptr;
};

// The worktree rows as they show at `now`: the stale ones, then with `showAll` the active
// ones, each in the list's order; with the roles `subtitle` and `stale` added, and the section's
// totals and texts.
class WorktreeRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marrowfen::WorktreeList* worktrees READ worktrees WRITE setWorktrees NOTIFY worktreesChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY changed)
public:
    // Starts well above the source list's last named role so that the two added roles cannot be
    // mistaken for one of its own: subtitle is IsOrphanedRole + 100 and stale is IsOrphanedRole +
    // 101.
    enum Role { SubtitleRole = WorktreeList::IsOrphanedRole + 100, StaleRole };
    Q_ENUM(Role)

    explicit WorktreeRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    WorktreeList* worktrees() const { return worktrees_; }
    void setWorktrees(WorktreeList* worktrees);
    QDateTime now() const { return now_; }
    void setNow(const QDateTime& now);
    bool showAll() const { return showAll_; }
    void setShowAll(bool showAll);

    // Counts the rows on show, not the worktrees in the source. activeCount below reads a separate
    // figure, so it need not follow the length of rows_.
    int count() const { return int(rows_.size()); }
    int activeCount() const { return activeCount_; }
    QString total() const;
    QString emptyText() const;
    QString toggleLabel() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void worktreesChanged();
    void nowChanged();
    void showAllChanged();
    // Shared by the count, the active count and the three texts: one emission makes QML read all
    // five again, so the fields behind them must be up to date before it is sent.
    void changed();

private:
    void rebuild();

    WorktreeList* worktrees_ = nullptr;
    // Taken once, when the object is made. It does not advance by itself; a later time has to come
    // in through setNow.
    QDateTime now_ = QDateTime::currentDateTime();
    bool showAll_ = false;
    std::vector<int> rows_;
    std::vector<bool> stale_;
    int staleCount_ = 0;
    int activeCount_ = 0;
    qint64 staleSize_ = 0;
    qint64 activeSize_ = 0;
};

}  // namespace marrowfen::Views
