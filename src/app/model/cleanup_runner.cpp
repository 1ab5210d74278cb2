#include "app/model/cleanup_runner.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <variant>

#include "app/model/cleanup_kinds.h"
#include "app/model/cleanup_texts.h"
#include "app/model/cleanup_works.h"
#include "app/model/derived_lists.h"
#include "app/model/developer_tools.h"
#include "app/model/main_thread.h"
#include "app/model/ollama_folder.h"
#include "app/model/relative_date.h"
#include "app/model/snapshot_history.h"
#include "app/model/space_watch.h"
#include "core/cleanup.h"
#include "platform/startup_disk.h"
#include "core/paths.h"
#include "core/removal.h"
#include "platform/home_locations.h"
#include "platform/trash.h"

namespace marrowfen {
namespace {

// Clean-up works may block for up to a tool time-out (15 minutes), so they get threads of
// their own instead of the shared pool that recomputations use. Never destroyed: a work still
// running at exit must not hold the process open.
QThreadPool& cleanupPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        // At most 16 works run at once; further ones wait in the pool's queue, already marked as
        // running.
        created->setMaxThreadCount(16);
        return created;
    }();
    return *pool;
}

// Gives no value when the startup disk cannot be read, so finish() can leave the freed amount out
// instead of calculating with a made-up zero.
std::optional<int64_t> freeBytes(const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume) {
    if (auto reading = readVolume(Platform::startupDisk())) return reading->free;
    return std::nullopt;
}

// Runs the re-measurements one after another, then `done`.
void remeasureEach(SnapshotHistory* history, std::shared_ptr<const std::vector<std::string>> paths, size_t index,
                   bool assumeEmptied, std::function<void()> done) {
    // Ends the chain, and does so at once for an empty list, so a Run without paths still reaches
    // its follow-up.
    if (index >= paths->size()) {
        done();
        return;
    }
    // The next path starts only from the callback of the one before. With two paths the calls have
    // index 0, 1 and 2, and the last one calls `done`. The shared pointer keeps the list alive
    // between these callbacks.
    history->remeasure((*paths)[index], assumeEmptied, false, [history, paths, index, assumeEmptied, done] {
        remeasureEach(history, paths, index + 1, assumeEmptied, done);
    });
}

// Fills in the texts only; the caller has to set `perform` before it shows the card, or confirming
// would have nothing to run.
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

const std::vector<std::string>& CleanupRunner::containerDiskImages() {
    static const std::vector<std::string> folders = {
        ".docker/desktop/vms",  // Docker Desktop's virtual machine disk
    };
    return folders;
}

CleanupRunner::CleanupRunner(const ModelServices& services, SnapshotHistory* history, DerivedLists* lists,
                             SpaceWatch* space, DeveloperTools* dev, QObject* parent)
    : QObject(parent),
      services_(services),
      history_(history),
      lists_(lists),
      space_(space),
      dev_(dev),
      card_(new ConfirmationCard(this)),
      delayed_(services.clock, this) {}

// ---------------------------------------------------------------- state

QStringList CleanupRunner::runningCleanupList() const {
    QStringList ids;
    for (const std::string& id : running_) ids << qs(id);
    return ids;
}

// Clears the button as its last step, so a caller that wants one must call setMessageAction()
// after this, not before. The change signal for the text is sent only when the text differs.
void CleanupRunner::setMessage(std::optional<QString> message) {
    if (message != message_) {
        message_ = std::move(message);
        emit messageChanged();
    }
    // Any message, even the same one again, takes the old button away.
    setMessageAction(std::nullopt);
}

void CleanupRunner::setMessageAction(std::optional<MessageAction> action) {
    messageAction_ = std::move(action);
    emit messageActionChanged();
}

void CleanupRunner::performMessageAction() {
    if (!messageAction_ || !messageAction_->perform) return;
    auto perform = messageAction_->perform;  // the action may replace the message and its button
    perform();
}

// Returns false in one case, when an id is to be started that is already running. perform() relies
// on this to turn away duplicates. Stopping an id that is not in the set still returns true.
bool CleanupRunner::setCleanupRunning(const std::string& id, bool running) {
    if (running) {
        if (running_.count(id)) return false;
        running_.insert(id);
    } else {
        running_.erase(id);
    }
    emit runningCleanupsChanged();  // in place: always notifies, also when nothing was removed
    return true;
}

bool CleanupRunner::offersRemoval(const QString& path) const {
    return Removal::offered(path.toStdString(), trashFolder(), Removal::currentUser());
}

CleanupRunner::RemovalKind CleanupRunner::removalKind(const QString& path) const {
    if (!offersRemoval(path)) return NoRemoval;
    return insideTrash(path, QString::fromStdString(trashFolder())) ? DeletePermanently : MoveToTrash;
}

void CleanupRunner::confirmRemoval(const QString& path, const QString& name, qint64 size) {
    switch (removalKind(path)) {
    case NoRemoval: return;
    case MoveToTrash: return confirmTrash(path);
    case DeletePermanently: return confirmDelete(path, name, size);
    }
}

bool CleanupRunner::insideTrash(const QString& path, const QString& trashFolder) {
    if (trashFolder.isEmpty()) return false;
    QString prefix = trashFolder;
    if (!prefix.endsWith(u'/')) prefix += u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

std::string CleanupRunner::trashFolder() const {
    return history_->homePath(".local/share/Trash");
}

// ---------------------------------------------------------------- the runner

void CleanupRunner::perform(Run run) {
    // A second request for an id in progress is dropped without a message. The id is taken before
    // anything else, so two quick confirmations cannot both start the work.
    if (!setCleanupRunning(run.id, true)) return;
    // Read before the work is queued, because finish() subtracts this value from a later reading
    // to find the freed space.
    const std::optional<int64_t> thenFree = freeBytes(services_.readVolume);
    auto shared = std::make_shared<Run>(std::move(run));
    auto work = shared->work;
    QPointer<CleanupRunner> self(this);
    // The pool thread uses only what it captured and hands `self` on without looking inside. The
    // runner's members are touched again only after the post to the main thread.
    cleanupPool().start([self, shared, work, thenFree] {
        // An empty result means success, and a Run without work counts as successful too.
        std::optional<CleanupFailure> failure = work ? work() : std::nullopt;
        MainThread::post(self, [shared, failure, thenFree](CleanupRunner& runner) {
            runner.finish(shared, failure, thenFree);
        });
    });
}

void CleanupRunner::finish(std::shared_ptr<Run> run, std::optional<CleanupFailure> failure,
                           std::optional<int64_t> thenFree) {
    QPointer<CleanupRunner> self(this);
    auto release = [self, run, failure, thenFree] {
        if (!self) return;
        self->delayed_.after(1.0, [runner = self.data(), run, failure, thenFree] {
            runner->setCleanupRunning(run->id, false);
            runner->space_->refreshVolume();
            for (double delay : {3.0, 8.0, 20.0})
                runner->delayed_.after(delay, [runner] { runner->space_->refreshVolume(); });

            if (failure) {
                // No settings pane can lift a file's permissions, so the line has no button.
                runner->setMessage(CleanupTexts::failure(*failure));
                return;
            }
            std::optional<int64_t> freed;
            if (const auto nowFree = freeBytes(runner->services_.readVolume); nowFree && thenFree)
                freed = *nowFree - *thenFree;
            runner->setMessage(CleanupTexts::success(run->label, freed, run->estimate, QLocale()));
        });
    };
    auto followUp = [self, run, release] {
        if (!self) return;
        if (run->then) {
            run->then(release);
        } else {
            release();
        }
    };
    auto paths = std::make_shared<const std::vector<std::string>>(run->remeasure);
    remeasureEach(history_, paths, 0, !failure && run->assumeEmptied, followUp);
}

void CleanupRunner::moveToTrash(const FileItem& item) {
    const QString name = qs(item.name());
    const Cleanup::TrashMove moved = Cleanup::moveToTrash(item.path, deletionGuard());
    if (moved.refusal) {
        setMessage(CleanupTexts::moveToTrashRefused(qs(moved.refusedPath), *moved.refusal));
        return;
    }
    if (!moved.result) {
        setMessage(CleanupTexts::moveToTrashFailed(name, qs(moved.result.message)));
        return;
    }
    setMessage(CleanupTexts::movedToTrash(name, item.size, QLocale()));
    const std::string path = item.path;
    history_->applyEdit(path, [&path](Snapshot& snapshot) { return snapshot.remove(path); });
    space_->refreshVolume();
}

void CleanupRunner::refreshTrash() {
    if (!history_->shown() || running_.count("trash-refresh")) return;
    setCleanupRunning("trash-refresh", true);
    // The same measure-and-patch as after a clean-up, but the Trash is inserted when missing.
    history_->remeasure(trashFolder(), false, true, [this] { setCleanupRunning("trash-refresh", false); });
}

// ---------------------------------------------------------------- confirmations

CleanupKinds::Context CleanupRunner::kindContext() const {
    return {services_.homeFolder(), services_.toolRunner, QLocale()};
}

void CleanupRunner::offer(CleanupKinds::Offer offer) {
    // A card that would delete or move an item is offered only where the removal can succeed.
    if (offer.removes && !Removal::offered(*offer.removes, trashFolder(), Removal::currentUser())) return;
    Confirmation card = cardFrom(std::move(offer.card));
    QPointer<CleanupRunner> self(this);
    card.perform = [self, offer = std::move(offer)] {
        if (!self) return;
        if (offer.trashMove) {
            self->moveToTrash(*offer.trashMove);
            return;
        }
        Run run;
        run.id = offer.id;
        run.label = offer.label;
        run.estimate = offer.estimate;
        run.remeasure = offer.remeasure;
        // Each clean-up reads the protected folders afresh, on its own thread.
        run.work = [work = offer.work, home = self->services_.homeFolder()] {
            return work ? work(DeletionGuard(home)) : std::nullopt;
        };
        if (offer.followUp != CleanupKinds::FollowUp::none) {
            run.then = [self, followUp = offer.followUp](std::function<void()> done) {
                if (!self) return;
                auto refreshed = followUp == CleanupKinds::FollowUp::refreshDocker ? self->dev_->refreshDocker()
                                                                                     : self->dev_->refreshOllama();
                refreshed.then([done] { done(); });  // finishes on the main thread
            };
        }
        self->perform(std::move(run));
    };
    card_->show(std::move(card));
}

void CleanupRunner::confirmTrash(const FileItem& item) { offer(CleanupKinds::moveToTrash(kindContext(), item)); }

void CleanupRunner::confirmTrash(const QString& path) {
    // A file of the list, or any item of the Folders tab measured in the snapshot.
    const std::string key = path.toStdString();
    // An entry of the list is used as it is; failing that, an item is put together from the
    // snapshot's node. A path found in neither shows no card.
    if (const FileItem* item = lists_->largestFiles()->find(key)) return confirmTrash(*item);
    const SnapshotRef& shown = history_->shown();
    if (!shown) return;
    const Node* node = shown->node(key);
    if (!node) return;
    confirmTrash(FileItem{key, node->size, node->modified});
}

void CleanupRunner::confirmEmptyTrash() {
    std::optional<int64_t> size;
    if (const SnapshotRef& shown = history_->shown()) {
        if (const Node* node = shown->node(trashFolder())) size = node->size;
    }
    offer(CleanupKinds::emptyTrash(kindContext(), trashFolder(), size));
}

void CleanupRunner::confirmDeleteBackup(const DeviceBackup& backup) {
    std::optional<QString> lastBackedUp;
    if (backup.lastBackup) lastBackedUp = relativeDateText(toDateTime(*backup.lastBackup), toDateTime(services_.clock->now()));
    offer(CleanupKinds::deleteBackup(kindContext(), backup, lastBackedUp));
}

void CleanupRunner::confirmDeleteBackup(const QString& path) {
    // The path is looked up again at the moment of the request; if the list no longer has it, no
    // card appears.
    if (const DeviceBackup* backup = lists_->deviceBackups()->find(path.toStdString())) confirmDeleteBackup(*backup);
}

void CleanupRunner::confirmRemoveWorktree(const GitWorktree& worktree) {
    QPointer<CleanupRunner> self(this);
    auto show = [self, worktree](std::optional<int> changes) {
        if (self) self->offer(CleanupKinds::removeWorktree(self->kindContext(), worktree, changes));
    };
    if (worktree.isOrphaned) {
        // An orphaned worktree is never counted: its folder is simply deleted.
        QMetaObject::invokeMethod(this, [show] { show(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QThreadPool::globalInstance()->start([self, show, tools = services_.toolRunner, path = worktree.path] {
        const std::optional<int> changes = CleanupWorks::uncommittedChanges(*tools, path);
        MainThread::post(self, [show, changes](CleanupRunner&) { show(changes); });
    });
}

void CleanupRunner::confirmRemoveWorktree(const QString& path) {
    if (const GitWorktree* worktree = lists_->worktrees()->find(path.toStdString())) confirmRemoveWorktree(*worktree);
}

void CleanupRunner::confirmDelete(const std::string& path, const QString& name, int64_t size, const QString& note) {
    offer(CleanupKinds::deleteItem(kindContext(), path, name, size, note));
}

void CleanupRunner::confirmDelete(const QString& path, const QString& name, qint64 size, const QString& note) {
    // An empty note is replaced by the general one, so the card does not go without an
    // explanation.
    confirmDelete(path.toStdString(), name, size, note.isEmpty() ? CleanupTexts::itemDeletionNote() : note);
}

void CleanupRunner::confirmDeleteHuggingFace(const QString& path) {
    const DevTools::HuggingFaceItem* item = lists_->huggingFace()->find(path.toStdString());
    // An entry that has left the list since the request was made is ignored.
    if (!item) return;
    confirmDelete(item->path, qs(item->repo), item->size, CleanupTexts::huggingFaceDeletionNote());
}

void CleanupRunner::confirmCleanup(const DevTools::FoundCleanup& found) {
    offer(CleanupKinds::cleanup(kindContext(), found));
}

void CleanupRunner::confirmCleanup(const QString& id) {
    if (const DevTools::FoundCleanup* found = lists_->devCleanups()->find(id.toStdString())) confirmCleanup(*found);
}

std::vector<std::string> CleanupRunner::containerImageFolders() const {
    std::vector<std::string> out;
    for (const std::string& folder : containerDiskImages()) out.push_back(history_->homePath(folder));
    return out;
}

void CleanupRunner::confirmDockerPrune() {
    offer(CleanupKinds::dockerPrune(kindContext(), dev_->dockerReclaimable(), containerImageFolders()));
}

void CleanupRunner::confirmDockerVolumesPrune() {
    offer(CleanupKinds::dockerVolumesPrune(kindContext(), dev_->dockerVolumesReclaimable(), containerImageFolders()));
}

void CleanupRunner::confirmOllamaRemove(const DevTools::OllamaModel& model) {
    // The folder the Developer tab shows.
    const std::string folder = OllamaFolder::modelsFolder(qs(services_.homeFolder())).toStdString();
    offer(CleanupKinds::ollamaRemove(kindContext(), model, history_->shown() ? history_->shown()->resolve(folder) : folder));
}

void CleanupRunner::confirmOllamaRemove(const QString& name) {
    // Searches the list as it is now and shows nothing if the model has gone. The other overload
    // copies the name and size into its callback, so the card does not depend on this list
    // afterwards.
    const auto& models = dev_->ollama().data();
    const auto it = std::find_if(models.begin(), models.end(),
                                 [&](const DevTools::OllamaModel& m) { return m.name == name.toStdString(); });
    if (it != models.end()) confirmOllamaRemove(*it);
}

}  // namespace marrowfen
