/*
 * Gives the Developer tab's QML its texts, choices and row lists. DeveloperRules holds no fields:
 * QML passes in what a rule needs and gets back a flag, a text or a tone. The other three classes
 * do hold state: each is handed a source list through a writable property and signals when what it
 * offers has changed. SizeTotal reduces its list to one number, ListedDockerRows filters rows, and
 * WorktreeRows reorders them and adds roles and summary texts.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/model/list_models.h"
#include "app/model/tool_status.h"

namespace marrowfen::Views {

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

    // The state arrives as a plain int, here and in the other rules that take a numeric kind, so
    // nothing in the signature stops a caller passing a number outside the enumeration.
    Q_INVOKABLE bool dockerVisible(int kind) const;
    Q_INVOKABLE bool dockerReady(int kind) const;
    Q_INVOKABLE QString dockerText(int kind, const QString& failure) const;
    Q_INVOKABLE bool dockerBusy(int kind) const;
    Q_INVOKABLE QString total(qint64 bytes) const;
    Q_INVOKABLE bool canCleanUp(qint64 reclaimable) const;
    Q_INVOKABLE QString usageLabel(const QString& type) const;
    Q_INVOKABLE QString usageSymbol(const QString& type) const;
    Q_INVOKABLE QString usageSubtitle(qint64 size, qint64 active, qint64 count) const;
    Q_INVOKABLE QString usageAmount(qint64 reclaimable) const;
    // The return type is spelled with its full scope because moc records the type name as written,
    // and QML looks the enumeration up by that name.
    Q_INVOKABLE marrowfen::Views::DeveloperRules::Tone usageTone(qint64 reclaimable) const;
    Q_INVOKABLE bool usageRemovable(const QString& type, qint64 reclaimable) const;
    Q_INVOKABLE bool usageOverlay(bool removable, bool hovered, bool removing) const;

    Q_INVOKABLE bool ollamaVisible(int kind, int models) const;
    Q_INVOKABLE bool ollamaListed(int kind, int models) const;
    Q_INVOKABLE QString ollamaText(int kind, int models) const;
    Q_INVOKABLE QString ollamaRunningId(const QString& name) const;
    Q_INVOKABLE QString ollamaSubtitle(const QString& modified) const;
    // Backs a CONSTANT property, which has no change signal: a binding keeps the first answer, so
    // this must not vary while the program runs.
    QString ollamaFolder() const;

    Q_INVOKABLE QString huggingFaceTitle(const QString& repo, const QString& name, const QString& kind) const;
    Q_INVOKABLE QString huggingFaceSubtitle(const QString& owner, bool hasOwner, const QString& kind) const;
    Q_INVOKABLE QString cacheSubtitle(const QString& commandLine, bool hasCommandLine, const QString& advice) const;
    QString cachesEmptyText() const;
};

// The summed "size" role of a list, kept current as the list changes.
class SizeTotal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY totalChanged)
public:
    using QObject::QObject;
    QAbstractItemModel* list() const { return list_; }
    void setList(QAbstractItemModel* list);
    // Returns the stored sum without walking the list, so it is only as fresh as the last recount.
    // It is 0 before a list is set.
    qint64 total() const { return total_; }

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
