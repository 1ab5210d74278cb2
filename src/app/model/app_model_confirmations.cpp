// Every clean-up confirmation: the card's texts and the run its perform action starts.
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <variant>

#include "app/model/app_model.h"
#include "app/model/cleanup_texts.h"
#include "app/model/main_thread.h"
#include "app/model/relative_date.h"
#include "core/cleanup.h"
#include "core/paths.h"
#include "core/trash_emptier.h"

namespace marrowfen {
namespace {

// Moves the five texts into a fresh card and leaves perform unset, so a caller has to fill in
// perform before it hands the card to setConfirmation.
Confirmation cardFrom(CleanupTexts::Card texts) {
    Confirmation card;
    card.title = std::move(texts.title);
    card.subject = std::move(texts.subject);
    card.detail = std::move(texts.detail);
    card.note = std::move(texts.note);
    card.actionTitle = std::move(texts.actionTitle);
    return card;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Unlike the other confirmations here, perform builds no CleanupRun but hands the item to
// moveToTrash.
void AppModel::confirmTrash(const FileItem& item) {
    const std::string home = services_.homeFolder();
    Confirmation card = cardFrom(
        CleanupTexts::moveToTrash(qs(item.name()), item.size, qs(Paths::display(item.path, home)), QLocale()));
    // The card can outlive both the model and the caller's reference. The QPointer turns null when
    // the model is destroyed, which makes perform do nothing, and the item is captured as a copy.
    QPointer<AppModel> self(this);
    card.perform = [self, item] {
        if (self) self->moveToTrash(item);
    };
    setConfirmation(std::move(card));
}

// Builds the card from the size in the shown snapshot, but chooses how to empty the Trash only
// when perform runs.
void AppModel::confirmEmptyTrash() {
    std::optional<int64_t> size;
    // Without a snapshot, or when the snapshot has no node for the Trash, the size stays empty.
    // The card's text receives that as unknown, which is different from a size of 0.
    if (snapshot_) {
        if (const Node* node = snapshot_->node(trashFolder())) size = node->size;
    }
    Confirmation card = cardFrom(CleanupTexts::emptyTrash(size, QLocale()));
    // The file manager route takes a plain number, so an unknown size becomes 0 here.
    const int64_t expected = size.value_or(0);
    QPointer<AppModel> self(this);
    card.perform = [self, expected] {
        if (!self) return;
        AppModel& model = *self;
        const std::string trash = model.trashFolder();
        // Probed now, not taken from the stored flag: access may have changed since the card.
        const bool access = model.services_.hasFullDiskAccess();
        CleanupRun run;
        run.id = "trash";
        run.label = QStringLiteral("Emptied the Trash");
        run.remeasure = {trash};
        // When a folder exists but gives no measurement, remeasure keeps its old size unless it is
        // told to assume the folder emptied. Without access the Trash may be in exactly that
        // state.
        run.assumeEmptied = !access;
        if (access) {
            // The work closures in these confirmations capture values and shared services but not
            // the model, so running them does not depend on the model still existing.
            run.work = [trash, guard = model.deletionGuard_] { return TrashEmptier::empty(trash, guard); };
        } else {
            // Without access the Trash folder is not touched directly: the emptying goes through
            // the tool runner, with the volume reader and the expected size in place of a path and
            // a guard.
            run.work = [runner = model.services_.toolRunner, readVolume = model.services_.readVolume, expected] {
                return emptyTrashWithFileManager(*runner, readVolume, expected);
            };
        }
        model.performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

void AppModel::confirmDeleteBackup(const DeviceBackup& backup) {
    std::optional<QString> lastBackedUp;
    if (backup.lastBackup) {
        // Turns seconds into the milliseconds Qt expects, so 1.5 becomes 1500. The backup date and
        // the current time both pass through it, and the current time comes from the clock
        // service, which keeps the relative text consistent with the rest of the model.
        const auto at = [](Date date) { return QDateTime::fromMSecsSinceEpoch(qint64(date.unix() * 1000.0)); };
        lastBackedUp = relativeDateText(at(*backup.lastBackup), at(services_.clock->now()));
    }
    Confirmation card = cardFrom(CleanupTexts::deleteBackup(qs(backup.name), backup.size, lastBackedUp, QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, backup] {
        if (!self) return;
        CleanupRun run;
        // The path serves as the id because two backups may share a name.
        run.id = backup.path;
        run.label = QStringLiteral("Deleted the backup of ") + qs(backup.name);
        run.remeasure = {backup.path};
        run.work = [path = backup.path, guard = self->deletionGuard_] { return Cleanup::deletePath(path, guard); };
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

// Shows its card later instead of before returning: show runs from the event queue for an orphaned
// worktree, and after a background count for others. Both routes end in the same closure, which
// receives the number of uncommitted changes or nothing.
void AppModel::confirmRemoveWorktree(const GitWorktree& worktree) {
    QPointer<AppModel> self(this);
    auto show = [self, worktree](std::optional<int> changes) {
        if (!self) return;
        AppModel& model = *self;
        const QString note = CleanupTexts::worktreeNote(worktree.isOrphaned, changes, worktree.repository);
        Confirmation card = cardFrom(CleanupTexts::removeWorktree(
            qs(worktree.name()), worktree.size, qs(Paths::display(worktree.path, model.services_.homeFolder())), note,
            QLocale()));
        std::optional<int64_t> count;
        // An unknown count stays empty instead of becoming 0, so worktreeRemoval can tell "not
        // known" from "no changes".
        if (changes) count = *changes;
        card.perform = [self, worktree, count] {
            // Checked again because the test at the top of show only covered building the card;
            // the model may be gone by the time the user confirms.
            if (!self) return;
            CleanupRun run;
            run.id = worktree.path;
            run.label = QStringLiteral("Removed ") + qs(worktree.name());
            run.remeasure = {worktree.path};
            // The choice between git and plain deletion is made when perform runs, from the
            // worktree and the count the card was built with. The changes are not counted a second
            // time.
            run.work = [removal = Cleanup::worktreeRemoval(worktree, count), runner = self->services_.toolRunner,
                        guard = self->deletionGuard_, worktree,
                        displayed = Paths::display(worktree.path, self->services_.homeFolder())]()
                -> std::optional<CleanupFailure> {
                // This branch returns on every route, so the std::get at the end is reached only
                // when the action is not Git.
                if (const auto* git = std::get_if<Cleanup::WorktreeRemoval::Git>(&removal.action)) {
                    // git deletes the folder, so it passes the same path rules first (outside
                    // the home folder allowed, as git's own removal is); a plain absolute path
                    // is also one git cannot read as an option or against the repository.
                    if (const auto reason = guard.check(worktree.path, {.outsideHomeAllowed = true}))
                        return CleanupFailure::refused(displayed + " " + std::string(*reason));
                    // Each argument stays a separate list entry, so a path with spaces is still
                    // one argument.
                    QStringList arguments;
                    for (const std::string& argument : git->arguments) arguments << qs(argument);
                    return runTool(*runner, QStringLiteral("/usr/bin/git"), arguments);
                }
                // The card promised a folder its repository no longer knows. When the admin
                // folder is back (or the folder is something else now), deleting it whole would
                // lose work git would have guarded.
                if (worktree.isOrphaned) {
                    const auto now = GitWorktrees::inspect(worktree.path, worktree.size);
                    // An empty result refuses just like a worktree that has its repository back.
                    // Only a folder still reported as orphaned goes on to deletion.
                    if (!now || !now->isOrphaned)
                        return CleanupFailure::refused(displayed + " is no longer an orphaned worktree");
                }
                return Cleanup::deletePath(std::get<Cleanup::WorktreeRemoval::DeleteFolder>(removal.action).path, guard);
            };
            self->performCleanup(std::move(run));
        };
        model.setConfirmation(std::move(card));
    };

    if (worktree.isOrphaned) {
        // An orphaned worktree is never counted: its folder is simply deleted.
        QMetaObject::invokeMethod(this, [show] { show(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Counting goes through the tool runner, so it is done on a pool thread to keep the calling
    // thread free. The result is posted back because show touches the model and sets the card.
    QThreadPool::globalInstance()->start([self, show, runner = services_.toolRunner, path = worktree.path] {
        const std::optional<int> changes = uncommittedChanges(*runner, path);
        MainThread::post(self, [show, changes](AppModel&) { show(changes); });
    });
}

// The path alone decides what is deleted and remeasured; the name and the note come from the
// caller and only reach the texts.
void AppModel::confirmDelete(const std::string& path, const QString& name, int64_t size, const QString& note) {
    Confirmation card = cardFrom(CleanupTexts::deletePermanently(
        name, size, qs(Paths::display(path, services_.homeFolder())), note, QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, path, name] {
        if (!self) return;
        CleanupRun run;
        run.id = path;
        run.label = QStringLiteral("Deleted ") + name;
        run.remeasure = {path};
        run.work = [path, guard = self->deletionGuard_] { return Cleanup::deletePath(path, guard); };
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

void AppModel::confirmCleanup(const DevTools::FoundCleanup& found) {
    const std::string home = services_.homeFolder();
    // Computed once and captured, so a refusal names the folder exactly as the card did.
    const QString displayed = qs(Paths::display(found.path, home));
    const QString title = qs(found.target.title);
    Confirmation card = cardFrom(
        CleanupTexts::cleanup(title, found.size, CleanupTexts::cleanupNote(found.target, displayed), QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, found, title, displayed] {
        if (!self) return;
        CleanupRun run;
        run.id = found.target.id;
        run.label = QStringLiteral("Cleaned ") + title;
        run.remeasure = {found.path};
        // A target either carries a command to run or has its folder emptied. In both cases
        // found.path is what gets remeasured.
        if (const auto* command = std::get_if<CleanupTarget::Command>(&found.target.action)) {
            QStringList arguments;
            for (const std::string& argument : command->arguments) arguments << qs(argument);
            run.work = [runner = self->services_.toolRunner, tool = qs(command->tool), arguments] {
                return runTool(*runner, tool, arguments);
            };
        } else {
            // Stricter than the git worktree removal, which allows paths outside the home folder.
            // A refusal returns before anything is deleted.
            run.work = [path = found.path, displayed, guard = self->deletionGuard_]() -> std::optional<CleanupFailure> {
                // The folder itself is tested first: emptying would otherwise follow a link.
                if (const auto reason = guard.check(path, {.outsideHomeAllowed = false, .linkItself = false}))
                    return CleanupFailure::refused(displayed.toStdString() + " " + std::string(*reason));
                return Cleanup::deleteContents(path, guard);
            };
        }
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

void AppModel::confirmDockerPrune() {
    // Read once and captured, so the run's estimate equals the figure on the card even if the
    // Docker data is refreshed before the user confirms.
    const int64_t reclaimable = dev_->dockerReclaimable();
    Confirmation card = cardFrom(CleanupTexts::dockerPrune(reclaimable, QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, reclaimable] {
        if (!self) return;
        CleanupRun run;
        run.id = "docker";
        run.label = QStringLiteral("Cleaned up Docker");
        run.estimate = reclaimable;
        // What Docker frees lies inside its disk images, so those files are remeasured, each name
        // first resolved against the home folder.
        for (const std::string& folder : containerDiskImages()) run.remeasure.push_back(self->homePath(folder));
        run.work = [runner = self->services_.toolRunner] {
            // -a extends the prune from dangling images to all unused ones, and -f skips Docker's
            // own question, which the card has already asked. Volumes are not included;
            // confirmDockerVolumesPrune handles them.
            return runTool(*runner, QStringLiteral("docker"),
                           {QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-a"), QStringLiteral("-f")});
        };
        // Calls done only once the Docker figures have been read again. With the model as context,
        // the continuation runs in the model's thread and is dropped if the model is destroyed
        // first.
        run.then = [self](std::function<void()> done) {
            if (!self) return;
            self->dev_->refreshDocker().then(self.data(), [done] { done(); });
        };
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

void AppModel::confirmDockerVolumesPrune() {
    const int64_t reclaimable = dev_->dockerVolumesReclaimable();
    Confirmation card = cardFrom(CleanupTexts::dockerVolumesPrune(reclaimable, QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, reclaimable] {
        if (!self) return;
        CleanupRun run;
        // Differs from the id of the general prune, so the two runs are not mistaken for each
        // other.
        run.id = "docker-volumes";
        run.label = QStringLiteral("Removed unused Docker volumes");
        run.estimate = reclaimable;
        for (const std::string& folder : containerDiskImages()) run.remeasure.push_back(self->homePath(folder));
        run.work = [runner = self->services_.toolRunner] { return pruneUnusedVolumes(*runner); };
        run.then = [self](std::function<void()> done) {
            if (!self) return;
            self->dev_->refreshDocker().then(self.data(), [done] { done(); });
        };
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

void AppModel::confirmOllamaRemove(const DevTools::OllamaModel& model) {
    const QString name = qs(model.name);
    Confirmation card = cardFrom(CleanupTexts::ollamaRemove(name, model.size, QLocale()));
    QPointer<AppModel> self(this);
    card.perform = [self, name, size = model.size] {
        if (!self) return;
        CleanupRun run;
        // The prefix keeps model names apart from the fixed ids: a model named "docker" gives
        // "ollama:docker", not the id of the Docker prune.
        run.id = "ollama:" + name.toStdString();
        run.label = QStringLiteral("Removed ") + name;
        run.estimate = size;
        // A model is removed by name and has no path of its own here, so the whole models folder
        // is measured.
        run.remeasure = {self->homePath(".ollama/models")};
        run.work = [runner = self->services_.toolRunner, name] {
            QStringList arguments{QStringLiteral("rm")};
            // A name that reads as an option ("--help" exits 0 having removed nothing) goes
            // after the end of the options, which the tool's flag parser honours.
            if (name.startsWith(QLatin1Char('-'))) arguments << QStringLiteral("--");
            // The name "abc" gives "rm abc", while "-abc" gives "rm -- -abc".
            return runTool(*runner, QStringLiteral("ollama"), arguments << name);
        };
        run.then = [self](std::function<void()> done) {
            if (!self) return;
            self->dev_->refreshOllama().then(self.data(), [done] { done(); });
        };
        self->performCleanup(std::move(run));
    };
    setConfirmation(std::move(card));
}

// Brings the Trash size in the shown snapshot up to date. Start-up and each opening of the panel
// call it, so it has to cope with overlapping calls.
void AppModel::refreshTrash() {
    if (!snapshot_ || !services_.hasFullDiskAccess() || runningCleanups_.count("trash-refresh")) return;
    // The id works as a lock: a call made while a measurement is running returns above. The
    // callback clears it even when the size turns out unchanged, since remeasure calls done either
    // way.
    setCleanupRunning("trash-refresh", true);
    // The same measure-and-patch as after a clean-up, but the Trash is inserted when missing.
    remeasure(trashFolder(), false, true, [this] { setCleanupRunning("trash-refresh", false); });
}

}  // namespace marrowfen
