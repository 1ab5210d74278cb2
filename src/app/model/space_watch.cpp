#include "app/model/space_watch.h"

#include <limits>

#include "app/model/list_models.h"
#include "app/model/locale_format.h"
#include "app/model/notifier.h"
#include "app/model/preferences.h"
#include "core/paths.h"
#include "core/saturating.h"
#include "platform/startup_disk.h"

namespace marrowfen {
namespace {

constexpr int64_t hysteresis = 2'000'000'000;  // free space above the threshold that forgets the last warning
constexpr double repeatInterval = 43'200;      // the same level again no sooner than this

}  // namespace

SpaceWatch::SpaceWatch(const ModelServices& services, const Preferences* prefs, const GrowthList* growth,
                       QObject* parent)
    : QObject(parent),
      services_(services),
      prefs_(prefs),
      growth_(growth) {
    connect(this, &SpaceWatch::volumeChanged, this, &SpaceWatch::levelChanged);
    connect(prefs_, &Preferences::warningThresholdGBChanged, this, &SpaceWatch::levelChanged);
    if (services_.notifier)
        connect(services_.notifier.get(), &Notifier::clicked, this, &SpaceWatch::notificationClicked);
}

SpaceWatch::~SpaceWatch() {
    // A warning left up would outlive the program that can say it no longer holds.
    withdrawWarning();
}

int64_t SpaceWatch::thresholdBytes() const {
    // A threshold whose byte value does not fit 64 bits saturates instead of overflowing:
    // no volume is that large, so such a threshold simply means "always low".
    constexpr int64_t gigabyte = 1'000'000'000;
    const int64_t gb = prefs_->warningThresholdGB();
    int64_t threshold;
    if (__builtin_mul_overflow(gb, gigabyte, &threshold))
        threshold = gb > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return threshold;
}

SpaceLevel SpaceWatch::level() const {
    if (!reading_) return SpaceLevel::ok;
    const int64_t threshold = thresholdBytes();
    // The lower bound is tested first, since a critical reading is below the full threshold too.
    // With a setting of 10, 4 GB free is critical, exactly 5 GB is low and exactly 10 GB is ok.
    if (reading_->free < (threshold >> 1)) return SpaceLevel::critical;
    if (reading_->free < threshold) return SpaceLevel::low;
    return SpaceLevel::ok;
}

void SpaceWatch::refreshVolume() {
    auto reading = services_.readVolume(Platform::startupDisk());
    if (!reading) return;
    if (reading != reading_) {
        reading_ = std::move(reading);
        emit volumeChanged();
    }
    emit statusChange();
    // Runs for an unchanged reading too, so that a repeat that has come due or a raised threshold
    // is still noticed.
    evaluateWarning();
}

void SpaceWatch::evaluateWarning() {
    if (!reading_) return;
    const VolumeStatus reading = *reading_;
    const SpaceLevel current = level();
    // The warning on screen goes as soon as what it said no longer holds: the almost-full one
    // when the level is no longer critical, the low one when it is ok.
    const bool stale = current == SpaceLevel::ok ||
                       (shownWarning_ == SpaceLevel::critical && current != SpaceLevel::critical);
    if (stale) withdrawWarning();
    const Date now = services_.clock->now();
    if (current == SpaceLevel::ok) {
        if (lastWarning_ && reading.free > detail::saturatingAdd(thresholdBytes(), hysteresis)) lastWarning_.reset();
        return;
    }
    if (lastWarning_ && lastWarning_->level >= current && now.since(lastWarning_->date) < repeatInterval) return;
    lastWarning_ = LastWarning{now, current};
    sendWarning(reading, current);
    emit warned();
}

void SpaceWatch::sendWarning(const VolumeStatus& volume, SpaceLevel level) {
    NotificationContent content;
    content.title = level == SpaceLevel::critical ? tr("Your disk is almost full") : tr("Disk space is running low");
    const auto shown = [this](const std::string& name) {
        const QString text = QString::fromStdString(name);
        return services_.shownName ? services_.shownName(text) : text;
    };
    QString body = tr("Only %1 left on %2.").arg(formatBytes(volume.free), shown(volume.name));
    if (!growth_->empty()) {
        const Growth& first = growth_->items().front();
        body += QLatin1Char(' ') + tr("%1 grew by %2 recently.")
                                       .arg(shown(Paths::display(first.path, services_.homeFolder())),
                                            formatBytes(first.delta));
    }
    body += QLatin1Char(' ') + tr("Click to see what's using space.");
    content.body = body;
    content.sound = true;
    content.critical = level == SpaceLevel::critical;
    // Each warning takes the place of the one before; they never stack up.
    if (services_.notifier) services_.notifier->post(content, QLatin1String(warningTag));
    shownWarning_ = level;
}

void SpaceWatch::withdrawWarning() {
    if (!shownWarning_) return;
    shownWarning_.reset();
    if (services_.notifier) services_.notifier->withdraw(QLatin1String(warningTag));
}

void SpaceWatch::sendTestNotification() {
    NotificationContent content;
    content.title = tr("Marrowfen notifications work");
    content.body =
        tr("You'll be warned when free space drops below %1 GB.").arg(QString::number(prefs_->warningThresholdGB()));
    content.sound = false;
    post(content);
}

void SpaceWatch::post(const NotificationContent& content) {
    if (!services_.notifier) return;
    services_.notifier->post(content);
}

void SpaceWatch::requestNotificationPermission() {
    if (!services_.notifier) return;
    // Queries the status afresh once the request calls back, which leaves a single place that
    // updates the flag and emits its signal.
    services_.notifier->requestPermission(this, [this] { refreshNotificationStatus(); });
}

void SpaceWatch::refreshNotificationStatus() {
    if (!services_.notifier) return;
    services_.notifier->queryAllowed(this, [this](bool allowed) {
        if (allowed == notificationsAllowed_) return;
        notificationsAllowed_ = allowed;
        emit notificationsAllowedChanged();
    });
}

}  // namespace marrowfen
