/*
 * Turns the Developer tab's presenter rules into values and models that QML can bind to.
 * DeveloperRules keeps no state: its calls forward their arguments and copy struct results field
 * by field. SizeTotal, ListedDockerRows and WorktreeRows instead follow a source model handed to
 * them and update when it signals a change. WorktreeRows caches row numbers of its source, so it
 * has to rebuild after a source change before its data is read again.
 */
#include "developer_rules.h"

#include <QDir>
#include <QFileInfo>

#include "app/model/ollama_folder.h"
#include "app/presenters/developer_rows.h"
#include "app/presenters/docker_section.h"
#include "app/presenters/worktree_section.h"

namespace marrowfen::Views {

DockerSectionForm DeveloperRules::docker(int kind, const QString& failure, qint64 reclaimable,
                                         qint64 volumesReclaimable) const {
    const auto f = DockerSection::form(ToolStatus::Kind(kind), failure);
    DockerSectionForm out;
    out.visible = f.visible;
    out.ready = f.ready;
    out.text = f.text;
    out.busy = f.busy;
    // The header counts the volumes but the clean-up does not: with 0 reclaimable and 5 GB of
    // volumes, the total is made from 5 GB while canCleanUp is asked about 0.
    out.total = f.ready ? DockerSection::headerTotal(reclaimable + volumesReclaimable) : QString();
    out.canCleanUp = DockerSection::canCleanUp(reclaimable);
    return out;
}

DockerUsageForm DeveloperRules::usage(const QString& type, qint64 size, qint64 active, qint64 count,
                                      qint64 reclaimable) const {
    DockerUsageForm out;
    out.label = DockerSection::label(type);
    out.symbol = DockerSection::symbol(type);
    out.subtitle = DockerSection::subtitle(size, active, count);
    out.amount = DockerSection::amount(reclaimable);
    // Mapped by name rather than cast, so the order of either enum can change without changing a
    // row's tone.
    switch (DockerSection::amountTone(reclaimable)) {
    case DockerSection::Tone::warning: out.tone = Warning; break;
    case DockerSection::Tone::tertiary: out.tone = Tertiary; break;
    case DockerSection::Tone::ink: out.tone = Ink; break;
    }
    out.removable = DockerSection::isRemovable(type, reclaimable);
    return out;
}

bool DeveloperRules::usageOverlay(bool removable, bool hovered, bool removing) const {
    return DockerSection::showsOverlay(removable, hovered, removing);
}

QString DeveloperRules::total(qint64 bytes) const { return DockerSection::headerTotal(bytes); }

OllamaSectionForm DeveloperRules::ollama(int kind, int models) const {
    const auto f = DeveloperRows::ollamaForm(ToolStatus::Kind(kind), models);
    OllamaSectionForm out;
    out.visible = f.visible;
    out.listed = f.showsList;
    out.text = f.text;
    return out;
}

ModelRowForm DeveloperRules::ollamaRow(const QString& name, const QString& modified) const {
    ModelRowForm out;
    out.title = name;
    out.subtitle = DeveloperRows::ollamaSubtitle(modified);
    out.runningId = DeveloperRows::ollamaRunningId(name);
    return out;
}

QString DeveloperRules::ollamaFolder() const { return OllamaFolder::modelsFolder(QDir::homePath()); }

ModelRowForm DeveloperRules::huggingFaceRow(const QString& repo, const QString& name, const QString& kind,
                                            const QString& owner, bool hasOwner) const {
    ModelRowForm out;
    out.title = DeveloperRows::huggingFaceTitle(repo, name, kind);
    out.subtitle = DeveloperRows::huggingFaceSubtitle(owner, hasOwner, kind);
    return out;
}

QString DeveloperRules::cacheSubtitle(const QString& commandLine, bool hasCommandLine, const QString& advice) const {
    return DeveloperRows::cacheSubtitle(commandLine, hasCommandLine, advice);
}
QString DeveloperRules::cachesEmptyText() const { return DeveloperRows::cachesEmptyText(); }

void SizeTotal::setList(QAbstractItemModel* list) {
    if (list == list_) return;
    // Cuts all connections from the old list to this object, so later changes there no longer
    // cause a recount.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list_) {
        connect(list_, &QAbstractItemModel::modelReset, this, &SizeTotal::recount);
        connect(list_, &QAbstractItemModel::rowsInserted, this, &SizeTotal::recount);
        connect(list_, &QAbstractItemModel::rowsRemoved, this, &SizeTotal::recount);
        connect(list_, &QAbstractItemModel::dataChanged, this, &SizeTotal::recount);
    }
    // Recounted before the signal, so a handler of listChanged already reads the new list's total.
    recount();
    emit listChanged();
}

void SizeTotal::recount() {
    qint64 sum = 0;
    if (list_) {
        // The role is looked up by name, so any model with a "size" role can be summed. Without
        // one the key is -1, the loop never runs and the total is 0.
        const int role = list_->roleNames().key("size", -1);
        for (int row = 0; role >= 0 && row < list_->rowCount(); ++row)
            sum += list_->index(row, 0).data(role).toLongLong();
    }
    // Sizes going from 3 and 4 to 5 and 2 still sum to 7, so nothing is emitted and bindings stay
    // quiet.
    if (sum == total_) return;
    total_ = sum;
    emit totalChanged();
}

void ListedDockerRows::setRows(ListModel* rows) {
    if (rows == rows_) return;
    rows_ = rows;
    setSourceModel(rows);
    emit rowsChanged();
}

// `sourceRow` counts in the source model, so the index is made there and not in this proxy. The
// base class asks again when the source reports changed data, so a row can appear or vanish as its
// figures update.
bool ListedDockerRows::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return DockerSection::isListed(index.data(DockerUsageList::CountRole).toLongLong(),
                                   index.data(DockerUsageList::SizeRole).toLongLong());
}

void WorktreeRows::setWorktrees(WorktreeList* worktrees) {
    if (worktrees == worktrees_) return;
    if (worktrees_) disconnect(worktrees_, nullptr, this, nullptr);
    worktrees_ = worktrees;
    if (worktrees_) {
        connect(worktrees_, &QAbstractItemModel::modelReset, this, &WorktreeRows::rebuild);
        // A new order moves rows without inserting or removing any, which would leave the cached
        // row numbers pointing at other worktrees.
        connect(worktrees_, &QAbstractItemModel::layoutChanged, this, &WorktreeRows::rebuild);
        connect(worktrees_, &QAbstractItemModel::rowsInserted, this, &WorktreeRows::rebuild);
        connect(worktrees_, &QAbstractItemModel::rowsRemoved, this, &WorktreeRows::rebuild);
        connect(worktrees_, &QAbstractItemModel::dataChanged, this, &WorktreeRows::rebuild);
    }
    rebuild();
    emit worktreesChanged();
}

void WorktreeRows::setNow(const QDateTime& now) {
    if (now == now_) return;
    now_ = now;
    // Staleness depends on the time, so a new `now` can move worktrees between the two groups.
    rebuild();
    emit nowChanged();
}

void WorktreeRows::setShowAll(bool showAll) {
    if (showAll == showAll_) return;
    showAll_ = showAll;
    rebuild();
    emit showAllChanged();
}

// Recomputes rows, flags and totals together inside one model reset. `rows_` holds source row
// numbers in display order, while `stale_` is indexed by source row: with worktree 0 active and 1
// stale, `rows_` is {1}, or {1, 0} with `showAll`, and `stale_` is {false, true}.
void WorktreeRows::rebuild() {
    beginResetModel();
    const std::vector<GitWorktree> empty;
    const auto& items = worktrees_ ? worktrees_->items() : empty;
    // Milliseconds become fractional seconds: 1500 gives 1.5.
    const Date now = Date::fromUnix(double(now_.toMSecsSinceEpoch()) / 1000.0);
    const auto partition = WorktreeSection::partition(items, now, showAll_);
    rows_ = partition.rows;
    stale_.assign(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) stale_[i] = WorktreeSection::isStale(items[i], now);
    staleCount_ = partition.staleCount;
    activeCount_ = partition.activeCount;
    staleSize_ = partition.staleSize;
    activeSize_ = partition.activeSize;
    endResetModel();
    // Emitted after the reset ends, so handlers read counts and texts that agree with the rows.
    emit changed();
}

// Sums the stale worktrees only, even while the active ones are shown.
QString WorktreeRows::total() const { return DockerSection::headerTotal(staleSize_); }
QString WorktreeRows::emptyText() const { return WorktreeSection::emptyText(staleCount_, showAll_); }
QString WorktreeRows::toggleLabel() const {
    return WorktreeSection::toggleLabel(showAll_, activeCount_, activeSize_);
}

// The list is flat, so a valid parent, being a row itself, has no children.
int WorktreeRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant WorktreeRows::data(const QModelIndex& index, int role) const {
    // Rejects invalid, foreign and out-of-range indexes, which keeps the lookup in `rows_` within
    // bounds.
    if (!worktrees_ || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // From here on the source's row number counts: with `rows_` {1, 0}, row 0 shows worktree 1 and
    // takes its flag from `stale_[1]`.
    const int source = rows_[size_t(index.row())];
    const GitWorktree* worktree = worktrees_->at(source);
    if (!worktree) return {};
    const Date now = Date::fromUnix(double(now_.toMSecsSinceEpoch()) / 1000.0);
    if (role == SubtitleRole) return WorktreeSection::subtitle(*worktree, now);
    if (role == StaleRole) return bool(stale_[size_t(source)]);
    return worktrees_->data(worktrees_->index(source), role);
}

QHash<int, QByteArray> WorktreeRows::roleNames() const {
    // With no source set, a temporary empty list supplies the names, so a view that asks early
    // still gets the worktree roles.
    QHash<int, QByteArray> names = worktrees_ ? worktrees_->roleNames() : WorktreeList(nullptr).roleNames();
    names.insert(SubtitleRole, "subtitle");
    names.insert(StaleRole, "stale");
    return names;
}

}  // namespace marrowfen::Views
