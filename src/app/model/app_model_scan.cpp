// Scan pipeline and background scheduling.
#include "app/model/app_model.h"

namespace marrowfen {

void AppModel::scan() {}

void AppModel::cancelScan() {}

bool AppModel::isStale(double olderThan) const {
    (void)olderThan;
    return snapshot_ == nullptr;
}

void AppModel::scheduleBackgroundScans() {}

std::optional<double> AppModel::scanFraction() const { return std::nullopt; }

std::optional<double> AppModel::scanTimeRemaining(Date now) const {
    (void)now;
    return std::nullopt;
}

void AppModel::scanFinished(std::optional<Snapshot> snapshot, std::optional<QString> failure,
                            const CancelFlagRef& flag) {
    (void)snapshot;
    (void)failure;
    (void)flag;
}

}  // namespace marrowfen
