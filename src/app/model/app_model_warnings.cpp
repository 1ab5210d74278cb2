// Low-space warnings and notifications.
#include "app/model/app_model.h"

#include "app/model/locale_format.h"
#include "core/paths.h"
#include "core/saturating.h"
#include "platform/desktop/notifications.h"

namespace marrowfen {

namespace {

// Both conditions that use this value must hold before the warning is forgotten: the level is ok,
// and free space is strictly above the threshold plus this margin.
constexpr int64_t kHysteresis = 2'000'000'000;  // free space above the threshold that forgets the last warning
constexpr double kRepeatInterval = 43'200;      // the same level again no sooner than this
constexpr double kRescanAge = 3'600;            // a warning rescans a snapshot older than this

}  // namespace

// Uses lastWarning_ as its memory between readings. An ok level sends nothing, and while free
// space hovers just above the threshold the record stays, so dipping below again is not treated as
// a first warning.
void AppModel::evaluateWarning() {
    if (!volume_) return;
    const VolumeStatus reading = *volume_;
    const SpaceLevel current = level();
    const Date now = services_.clock->now();
    if (current == SpaceLevel::ok) {
        if (lastWarning_ && reading.free > detail::saturatingAdd(thresholdBytes(), kHysteresis))
            setLastWarning(std::nullopt);
        return;
    }
    // With the same level recorded at second 0, a reading at second 40,000 is dropped and one at
    // 43,200 is sent, as the comparison is strict. A level that compares higher than the recorded
    // one is sent without waiting.
    if (lastWarning_ && lastWarning_->level >= current && now.since(lastWarning_->date) < kRepeatInterval) return;
    setLastWarning(LastWarning{now, current});
    sendWarning(reading, current);
    // Comes after the notification, whose text therefore uses the growth figures already at hand.
    if (prefs_->hasStarted() && historyLoaded_ && isStale(kRescanAge)) scan();
}

void AppModel::sendWarning(const VolumeStatus& volume, SpaceLevel level) {
    NotificationContent content;
    content.title = level == SpaceLevel::critical ? QStringLiteral("Your disk is almost full")
                                                  : QStringLiteral("Disk space is running low");
    QString body = QStringLiteral("Only ") + formatBytes(volume.free) + QStringLiteral(" left on ") +
                   QString::fromStdString(volume.name) + QStringLiteral(".");
    if (!growth_.empty()) {
        const Growth& first = growth_.front();
        body += QStringLiteral(" ") + QString::fromStdString(Paths::display(first.path, services_.homeFolder())) +
                QStringLiteral(" grew by ") + formatBytes(first.delta) + QStringLiteral(" recently.");
    }
    body += QStringLiteral(" Click to see what's using space.");
    content.body = body;
    content.sound = true;
    post(content);
}

void AppModel::sendTestNotification() {
    NotificationContent content;
    content.title = QStringLiteral("Marrowfen notifications work");
    content.body = QStringLiteral("You'll be warned when free space drops below %1 GB.")
                       .arg(QString::number(prefs_->warningThresholdGB()));
    content.sound = false;
    post(content);
}

void AppModel::post(const NotificationContent& content) {
    // Without a notifier nothing is shown, yet evaluateWarning() has already recorded the warning,
    // so the repeat interval runs all the same.
    if (!services_.notifier) return;
    services_.notifier->post({content.title, content.body, content.sound});
}

void AppModel::requestNotificationPermission() {
    if (!services_.notifier) return;
    // The callback receives no answer, so the status is queried afresh.
    services_.notifier->requestPermission(this, [this] { refreshNotificationStatus(); });
}

void AppModel::refreshNotificationStatus() {
    if (!services_.notifier) return;
    services_.notifier->queryAllowed(this, [this](bool allowed) { setNotificationsAllowed(allowed); });
}

void AppModel::notificationClicked() {
    // The tab is chosen before the signal, so whoever opens the window finds the overview
    // selected.
    setTab(Tab::overview);  // an equal tab is stored silently
    emit userInterfaceRequested();
}

}  // namespace marrowfen
