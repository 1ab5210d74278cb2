// The clean-up runner, the tool runs of the clean-up works and the move to the Trash.
#include <QLocale>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <thread>

#include "app/model/app_model.h"
#include "app/model/cleanup_texts.h"
#include "app/model/main_thread.h"
#include "core/cleanup.h"
#include "core/paths.h"
#include "platform/home_locations.h"
#include "platform/startup_disk.h"
#include "platform/trash.h"

namespace marrowfen {
namespace {

// Limits in seconds, from 15 minutes for a clean-up tool down to 30 seconds for a git status.
constexpr double toolTimeout = 900;
constexpr double fileManagerTimeout = 600;
constexpr double gitStatusTimeout = 30;
constexpr int64_t visiblyFreed = 50'000'000;

// Clean-up works may block for up to a tool time-out (15 minutes), so they get threads of
// their own instead of the shared pool that recomputations use. Never destroyed: a work still
// running at exit must not hold the process open.
QThreadPool& cleanupPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        // Up to 16 works run at once; a further one waits in the pool's queue.
        created->setMaxThreadCount(16);
        return created;
    }();
    return *pool;
}

QString lastLine(const QString& text) { return DeveloperTools::lastLine(text); }

// The three outcomes of a tool run as a clean-up failure (nothing on success).
std::optional<CleanupFailure> toolFailure(const std::optional<Shell::Output>& output, const QString& tool) {
    // No output at all means the tool was not found. The time-out is tested before the exit
    // status, so a run that was cut short is reported as such whatever its status says.
    if (!output) return CleanupFailure::other(CleanupTexts::toolNotFound(tool).toStdString());
    if (output->timedOut) return CleanupFailure::other(CleanupTexts::toolTimedOut(tool).toStdString());
    if (output->status == 0) return std::nullopt;
    // Tools usually explain a failure on the error stream; standard output is used only when that
    // is empty.
    return CleanupFailure::other(lastLine(output->error.isEmpty() ? output->output : output->error).toStdString());
}

// An unreadable volume gives no value instead of zero, so a caller can tell unknown from full.
std::optional<int64_t> freeBytes(const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume) {
    if (auto reading = readVolume(Platform::startupDisk())) return reading->free;
    return std::nullopt;
}

// Runs the re-measurements one after another, then `done`.
void remeasureEach(AppModel* model, std::shared_ptr<const std::vector<std::string>> paths, size_t index,
                   bool assumeEmptied, std::function<void()> done) {
    // Each step starts from the callback of the one before. For two paths the index goes 0, 1, 2,
    // and at 2 done runs; an empty list calls done at once. The shared pointer keeps the list
    // alive between callbacks.
    if (index >= paths->size()) {
        done();
        return;
    }
    model->remeasure((*paths)[index], assumeEmptied, false, [model, paths, index, assumeEmptied, done] {
        remeasureEach(model, paths, index + 1, assumeEmptied, done);
    });
}

}  // namespace

// Starts a clean-up on the main thread, runs its work on the clean-up pool and returns to the main
// thread in finishCleanup. A run whose id cannot be marked as running is dropped here, before
// anything is measured or deleted.
void AppModel::performCleanup(CleanupRun run) {
    if (!setCleanupRunning(run.id, true)) return;
    // Read before the work is queued; finishCleanup subtracts it from a later reading to get the
    // space freed.
    const std::optional<int64_t> thenFree = freeBytes(services_.readVolume);
    auto shared = std::make_shared<CleanupRun>(std::move(run));
    auto work = shared->work;
    QPointer<AppModel> self(this);
    cleanupPool().start([self, shared, work, thenFree] {
        // A run without work counts as a success and goes straight to its follow-up steps.
        std::optional<CleanupFailure> failure = work ? work() : std::nullopt;
        // The worker does not touch the model itself; the result is posted, and the guarded
        // pointer covers a model that has gone by then.
        MainThread::post(self, [shared, failure, thenFree](AppModel& model) {
            model.finishCleanup(shared, failure, thenFree);
        });
    });
}

// Ends a run in a fixed order: re-measure its paths, run its optional then step, and one second
// later clear the running mark and show the result. The closures are defined back to front, since
// each needs the one that follows it.
void AppModel::finishCleanup(std::shared_ptr<CleanupRun> run, std::optional<CleanupFailure> failure,
                             std::optional<int64_t> thenFree) {
    QPointer<AppModel> self(this);
    auto release = [self, run, failure, thenFree] {
        if (!self) return;
        self->after(1.0, [model = self.data(), run, failure, thenFree] {
            // Until this point the run still counts as running.
            model->setCleanupRunning(run->id, false);
            model->refreshVolume();
            // Space can be released some time after a tool returns. These delays start when the
            // one-second wait ends, so the volume is read about 1, 4, 9 and 21 seconds after
            // release.
            for (double delay : {3.0, 8.0, 20.0}) model->after(delay, [model] { model->refreshVolume(); });

            if (failure) {
                // The settings panes these lines point to do not exist on Linux, so the line
                // shows without a button.
                model->setMessage(CleanupTexts::failure(*failure, QString::fromStdString(run->id)).message);
                return;
            }
            // Stays empty unless both readings worked. From 40 GB free before to 43.4 GB after
            // gives 3.4 GB; other activity on the disk is included, so the figure can even be
            // negative.
            std::optional<int64_t> freed;
            if (const auto nowFree = freeBytes(model->services_.readVolume); nowFree && thenFree)
                freed = *nowFree - *thenFree;
            model->setMessage(CleanupTexts::success(run->label, freed, run->estimate, QLocale()));
        });
    };
    auto followUp = [self, run, release] {
        if (!self) return;
        if (run->then) {
            // The step receives release as its continuation and has to call it, or the run stays
            // marked as running and no result is shown.
            run->then(release);
        } else {
            release();
        }
    };
    auto paths = std::make_shared<const std::vector<std::string>>(run->remeasure);
    // After a failure the paths are not assumed empty even if the run asks for it, because some of
    // the content may remain.
    remeasureEach(this, paths, 0, !failure && run->assumeEmptied, followUp);
}

// Blocks until the tool ends or the 15-minute limit passes, so it belongs on a clean-up thread and
// would freeze the interface on the main one.
std::optional<CleanupFailure> AppModel::runTool(ToolRunner& runner, const QString& tool, const QStringList& arguments) {
    return toolFailure(runner.run(tool, arguments, toolTimeout).result(), tool);
}

std::optional<CleanupFailure> AppModel::pruneUnusedVolumes(ToolRunner& runner) {
    const QString docker = QStringLiteral("docker");
    // With -f docker does not ask for confirmation, which nobody could answer here. With -a named
    // volumes are included, not just anonymous ones.
    const auto output = runner.run(docker, {"volume", "prune", "-a", "-f"}, toolTimeout).result();
    // `-a` came with Docker 23; older clients (Debian 12 ships 20.10) reject it, and there
    // plain prune already removes every unused volume.
    const bool rejected = output && !output->timedOut && output->status != 0 &&
                          (output->error.contains(QLatin1String("unknown shorthand flag: 'a'")) ||
                           output->error.contains(QLatin1String("unknown flag: --all")));
    // Only a rejected option leads to a second run, and the rejected command has removed nothing.
    // A time-out or any other error is reported from the first run.
    if (rejected) return runTool(runner, docker, {"volume", "prune", "-f"});
    return toolFailure(output, docker);
}

// Empties the Trash through gio and checks the effect against the expected number of bytes,
// because a zero exit status alone does not show that the files are gone.
std::optional<CleanupFailure> AppModel::emptyTrashWithFileManager(
    ToolRunner& runner, const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume,
    int64_t expected) {
    const int64_t thenFree = freeBytes(readVolume).value_or(0);
    const auto output = runner.run(QStringLiteral("gio"), {QStringLiteral("trash"), QStringLiteral("--empty")},
                                   fileManagerTimeout)
                            .result();
    if (!output) return CleanupFailure::other(CleanupTexts::fileManagerUnreachable().toStdString());
    if (output->status == 0 && !output->timedOut) {
        // The service frees space in the background; give the volume figures a moment.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const int64_t freed = freeBytes(readVolume).value_or(0) - thenFree;
        // With 10 GB expected, freeing 3 GB is below the 5 GB half and is reported as missing
        // access. At 1 GB expected or less the comparison is skipped.
        if (expected > 1'000'000'000 && freed < expected / 2) return CleanupFailure::needsFullDiskAccess();
        return std::nullopt;
    }
    // Refused permission gets a failure of its own; other errors are shown by their last line.
    if (output->error.contains(QLatin1String("-1743")) ||
        output->error.contains(QLatin1String("not authorized"), Qt::CaseInsensitive))
        return CleanupFailure::needsFinderPermission();
    return CleanupFailure::other(lastLine(output->error).toStdString());
}

// Counts the entries git status reports, one line per path: two modified files and one untracked
// file give 3. No value means git could not tell, which is different from 0, a working tree
// without changes.
std::optional<int> AppModel::uncommittedChanges(ToolRunner& runner, const std::string& path) {
    QStringList arguments;
    // Git's global options and -C must come before the subcommand, or status would take them as
    // its own arguments.
    for (const std::string& option : Cleanup::safeGitOptions) arguments << QString::fromStdString(option);
    arguments << QStringLiteral("-C") << QString::fromStdString(path) << QStringLiteral("status")
              << QStringLiteral("--porcelain");
    // The full path keeps PATH from deciding which git is run.
    const auto output = runner.run(QStringLiteral("/usr/bin/git"), arguments, gitStatusTimeout).result();
    if (!output || output->status != 0 || output->timedOut) return std::nullopt;
    return int(output->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

std::string AppModel::trashFolder() const {
    return homePath(Platform::mapHomeRelative(".Trash", services_.homeFolder()));
}

// Moves one item and updates the shown snapshot to match, without a new scan. A refusal or a
// failed move returns early with a message and leaves the snapshot unchanged.
void AppModel::moveToTrash(const FileItem& item) {
    const std::string home = services_.homeFolder();
    const QString name = QString::fromStdString(item.name());
    // The check comes before the move, so a refused path is never touched.
    if (const auto reason = deletionGuard_.check(item.path, {.outsideHomeAllowed = true, .linkItself = false})) {
        setMessage(CleanupTexts::moveToTrashRefused(QString::fromStdString(Paths::display(item.path, home)), *reason));
        return;
    }
    const auto moved = Platform::Trash::forHome(home).moveToTrash(item.path);
    if (!moved) {
        setMessage(CleanupTexts::moveToTrashFailed(name, QString::fromStdString(moved.message)));
        return;
    }
    setMessage(CleanupTexts::movedToTrash(name, item.size, QLocale()));
    // The copy stays valid through the edit even if item refers to data that the edit removes.
    const std::string path = item.path;
    applyEdit(path, [&path](Snapshot& snapshot) { return snapshot.remove(path); });
    refreshVolume();
}

// Several delayed calls can wait at once, each with its timer held in delayedCalls_ under a key of
// its own.
void AppModel::after(double seconds, std::function<void()> call) {
    const uint64_t key = nextDelayedCall_++;
    // The timer must be stored, since a discarded one would be destroyed at once and never fire.
    delayedCalls_[key] = services_.clock->singleShot(seconds, [this, key, call = std::move(call)] {
        // The timer is dropped on the next turn, not from inside its own firing.
        QMetaObject::invokeMethod(this, [this, key] { delayedCalls_.erase(key); }, Qt::QueuedConnection);
        call();
    });
}

}  // namespace marrowfen
