#include "app/model/scan_job.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "core/calendar.h"
#include "core/change_log.h"
#include "core/paths.h"
#include "platform/startup_disk.h"
#include "platform/thread_priority.h"


namespace marrowfen {

namespace {

// Snapshot files are named by whole seconds, so a cancelled scan that passed its last flag
// check could otherwise save after the scan that replaced it and overwrite that scan's file.
// The final flag check and the save happen under this gate: once a scan is cancelled (always
// before its successor starts), it can no longer reach the disk.
std::mutex& saveGate() {
    // Never destroyed, for a scan thread still saving while the process exits.
    static std::mutex* gate = new std::mutex;
    return *gate;
}

}  // namespace

ScanOutcome ScanJob::run(const std::function<void(const DiskScanner::Progress&)>& report) const {
    const Date started = clock->now();
    uint64_t eventID = 0;
    std::optional<Date> fullScanDate = started;
    DiskScanner::Options options;
    options.minNodeSize = minNodeSize;
    options.throttleIO = true;
    options.alsoEnter = Platform::mountsOnTheWay(root, home);

    if (history) {
        eventID = ChangeLog::currentEventID(*history);
        if (seed && seed->eventID) {
            if (auto changes = ChangeLog::changes(*history, *seed->eventID, root, changeLogTimeout)) {
                options.reuse = ChangeLog::reuser(*seed, *changes);
                options.reusedFrom = ChangeLog::readFrom(*seed);
                fullScanDate = seed->fullScanDate.value_or(started);
            }
        }
    }

    options.shouldCancel = [flag = flag] { return flag->value(); };
    ProgressThrottle throttle;
    options.progress = [&](const DiskScanner::Progress& progress) {
        if (throttle.admit(ProgressThrottle::Clock::now())) report(progress);
    };

    auto walked = DiskScanner::scan(root, options);
    ScanOutcome outcome;
    if (!walked) {
        if (!flag->value())
            outcome.failure = QCoreApplication::translate("ScanJob", "Couldn't scan %1.")
                                  .arg(QString::fromStdString(Paths::display(root, home)));
        return outcome;
    }
    if (flag->value()) return outcome;

    const auto volume = readVolume ? readVolume(Platform::startupDisk()) : std::nullopt;
    const Date date = clock->now();
    const double duration = clock->now().since(started);
    Snapshot snapshot(date, duration, std::move(walked->root), walked->fileCount, volume ? volume->free : 0,
                      volume ? volume->total : 0, minNodeSize, eventID, fullScanDate);

    if (beforeSave) beforeSave();
    {
        std::lock_guard gate(saveGate());
        if (flag->value()) return outcome;
        auto saved = store.save(snapshot);
        if (auto* error = std::get_if<SnapshotStore::Error>(&saved)) {
            outcome.failure = QCoreApplication::translate("ScanJob", "Couldn't save scan results: %1")
                                  .arg(QString::fromStdString(error->message));
        } else {
            store.prune(retainedDays, clock->now(), Calendar::current());
        }
    }
    outcome.snapshot = std::move(snapshot);
    return outcome;
}

void ScanJob::waitForSave() { std::lock_guard gate(saveGate()); }

void ScanJob::start(ScanJob job, std::function<void(const DiskScanner::Progress&)> progress,
                    std::function<void(ScanOutcome)> finished) {
    struct Work {
        ScanJob job;
        std::function<void(const DiskScanner::Progress&)> progress;
        std::function<void(ScanOutcome)> finished;
    };
    auto work = std::make_shared<Work>(Work{std::move(job), std::move(progress), std::move(finished)});
    try {
        std::thread([work] {
            Platform::nameCurrentThread("Marrowfen scan");
            Platform::makeCurrentThreadIdle();
            work->finished(work->job.run(work->progress));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had (resource limits): the scan ends as one that could not read.
        ScanOutcome outcome;
        outcome.failure = QCoreApplication::translate("ScanJob", "Couldn't scan %1.")
                              .arg(QString::fromStdString(Paths::display(work->job.root, work->job.home)));
        work->finished(std::move(outcome));
    }
}

}  // namespace marrowfen
