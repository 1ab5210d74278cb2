#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/model/cleanup_kinds.h"
#include "app/model/confirmation_card.h"
#include "app/model/core_dependencies.h"
#include "app/model/delayed_calls.h"
#include "app/model/message_action.h"
#include "app/model/model_services.h"

namespace marrowfen {

class DerivedLists;
class DeveloperTools;
class SnapshotHistory;
class SpaceWatch;

// Clean-ups from confirmation to result: the confirmation card, the confirm operations that
// fill it, the runner that does the confirmed work off the main thread and measures again,
// the set of running clean-ups and the one result line with its optional button. Owned by
// AppModel; main thread only (works run on threads of their own and get everything by value).
class CleanupRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::ConfirmationCard* confirmation READ confirmation CONSTANT)
    // Identifiers of the clean-ups in progress: "trash", "docker", "docker-volumes", "ollama:"
    // and a model name, a path, or a catalogue entry's id.
    Q_PROPERTY(QStringList runningCleanups READ runningCleanupList NOTIFY runningCleanupsChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool hasMessageAction READ hasMessageAction NOTIFY messageActionChanged)
    Q_PROPERTY(QString messageActionTitle READ messageActionTitle NOTIFY messageActionChanged)

public:
    // One confirmed clean-up. `work` runs on a worker thread and must not touch the model;
    // it gets everything by value. `then` runs on the main thread after the re-measurements
    // and calls its argument when done.
    struct Run {
        std::string id;                   // the identifier in runningCleanups
        QString label;                    // past-tense opening of the success line
        std::optional<int64_t> estimate;  // bytes expected to free (container and model removals)
        std::vector<std::string> remeasure;
        bool assumeEmptied = false;  // handed to every re-measure when the work succeeded
        std::function<std::optional<CleanupFailure>()> work;
        std::function<void(std::function<void()> done)> then;
    };

    // The home-relative folders holding container disk images (Docker Desktop's), measured
    // again after container clean-ups.
    static const std::vector<std::string>& containerDiskImages();

    // Everything outlives this.
    CleanupRunner(const ModelServices& services, SnapshotHistory* history, DerivedLists* lists, SpaceWatch* space,
                  DeveloperTools* dev, QObject* parent = nullptr);

    ConfirmationCard* confirmation() const { return card_; }
    // A guard read now: each clean-up takes a fresh one, so user folders moved or re-linked
    // during the session are protected where they are.
    DeletionGuard deletionGuard() const { return DeletionGuard(services_.homeFolder()); }
    const std::set<std::string>& running() const { return running_; }
    QStringList runningCleanupList() const;
    Q_INVOKABLE bool isRunning(const QString& id) const { return running_.count(id.toStdString()) > 0; }
    bool hasMessage() const { return message_.has_value(); }
    QString message() const { return message_.value_or(QString()); }
    bool hasMessageAction() const { return messageAction_.has_value(); }
    QString messageActionTitle() const { return messageAction_ ? messageAction_->title : QString(); }

    // The result line. Setting it, even to the same line, takes the button away; a result
    // with a button sets the line first and the button second.
    void setMessage(std::optional<QString> message);
    void setMessageAction(std::optional<MessageAction> action);
    // The banner's dismiss, and what the panel does when it hides: no line, no button.
    Q_INVOKABLE void dismissMessage() { setMessage(std::nullopt); }
    Q_INVOKABLE void performMessageAction();

    // Whether a row offers to delete or move the item at `path`: the user may remove it, and
    // it is none of the Trash's own folders.
    Q_INVOKABLE bool offersRemoval(const QString& path) const;

    // How a row's removal of an item goes: not at all (not offered), to the Trash, or, for an
    // item inside the Trash, deleted for good.
    enum RemovalKind { NoRemoval, MoveToTrash, DeletePermanently };
    Q_ENUM(RemovalKind)
    Q_INVOKABLE marrowfen::CleanupRunner::RemovalKind removalKind(const QString& path) const;
    // Asks for the removal removalKind names, the card naming the item `name` of `size` bytes
    // when it is deleted for good; nothing when no removal is offered.
    Q_INVOKABLE void confirmRemoval(const QString& path, const QString& name, qint64 size);
    // Whether `path` lies below `trashFolder` (the Trash folder itself and a sibling whose name
    // merely starts the same are not inside). An empty Trash folder holds nothing.
    static bool insideTrash(const QString& path, const QString& trashFolder);

    // Marks a clean-up as running or not. False only when marking as running an identifier
    // that already runs (the caller then starts nothing). Always notifies otherwise.
    bool setCleanupRunning(const std::string& id, bool running);

    // Claims the identifier (a run already going starts nothing), runs the work off the main
    // thread, measures again, follows up, waits a second, releases the identifier, refreshes
    // the volume now and 3, 8 and 20 seconds later, and writes one result line.
    void perform(Run run);

    // Shows the offer's card (none for an item the user may not remove, or one of the Trash's
    // own folders); confirming it runs the offer's work through perform(), or moves its item
    // to the Trash. Does nothing once the model is gone.
    void offer(CleanupKinds::Offer offer);

    // The confirm operations: each builds its kind's offer (cleanup_kinds.h) and offers it.
    // Sizes, records, amounts and paths are fixed when the card is made. The views call the
    // forms that take a path, a name or an id; these find the record in the shown lists and
    // do nothing for one that is not there.
    void confirmTrash(const FileItem& item);
    Q_INVOKABLE void confirmTrash(const QString& path);
    Q_INVOKABLE void confirmEmptyTrash();
    void confirmDeleteBackup(const DeviceBackup& backup);
    Q_INVOKABLE void confirmDeleteBackup(const QString& path);
    // The card arrives later, once the worktree's uncommitted changes are counted off the
    // main thread; it replaces whatever card is shown then.
    void confirmRemoveWorktree(const GitWorktree& worktree);
    Q_INVOKABLE void confirmRemoveWorktree(const QString& path);
    void confirmDelete(const std::string& path, const QString& name, int64_t size, const QString& note);
    // Any item deleted for good from a row; an empty note is "This removes it for good.".
    Q_INVOKABLE void confirmDelete(const QString& path, const QString& name, qint64 size,
                                   const QString& note = QString());
    // A Hugging Face item: named by its repository, with the note that it downloads again.
    Q_INVOKABLE void confirmDeleteHuggingFace(const QString& path);
    void confirmCleanup(const DevTools::FoundCleanup& found);
    Q_INVOKABLE void confirmCleanup(const QString& id);
    Q_INVOKABLE void confirmDockerPrune();
    Q_INVOKABLE void confirmDockerVolumesPrune();
    void confirmOllamaRemove(const DevTools::OllamaModel& model);
    Q_INVOKABLE void confirmOllamaRemove(const QString& name);

    // Measures the Trash folder again and patches the snapshot (inserting the Trash when the
    // snapshot lacks it). Writes no message and does not refresh the volume.
    void refreshTrash();
    // The freedesktop Trash folder in the shown snapshot's namespace.
    std::string trashFolder() const;

signals:
    void runningCleanupsChanged();
    void messageChanged();
    void messageActionChanged();

private:
    void finish(std::shared_ptr<Run> run, std::optional<CleanupFailure> failure, std::optional<int64_t> thenFree);
    void moveToTrash(const FileItem& item);
    CleanupKinds::Context kindContext() const;
    std::vector<std::string> containerImageFolders() const;

    const ModelServices& services_;
    SnapshotHistory* history_;
    DerivedLists* lists_;
    SpaceWatch* space_;
    DeveloperTools* dev_;
    ConfirmationCard* card_;
    std::set<std::string> running_;
    std::optional<QString> message_;
    std::optional<MessageAction> messageAction_;
    DelayedCalls delayed_;
};

}  // namespace marrowfen
