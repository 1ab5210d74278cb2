#pragma once

#include <QObject>

#include <optional>

#include "app/model/model_services.h"
#include "app/model/notification_content.h"
#include "app/model/space_level.h"
#include "app/model/value_types.h"
#include "core/date.h"

namespace marrowfen {

class GrowthList;
class Preferences;

// The start-up volume's free space, its level against the warning threshold, the low-space
// notifications and whether we may post them, and the access probe. Owned by AppModel; main
// thread only.
class SpaceWatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasVolume READ hasVolume NOTIFY volumeChanged)
    // The last successful reading; all zero before the first.
    Q_PROPERTY(marrowfen::VolumeValue volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(marrowfen::SpaceLevelEnum::SpaceLevel level READ level NOTIFY levelChanged)
    Q_PROPERTY(bool notificationsAllowed READ notificationsAllowed NOTIFY notificationsAllowedChanged)

public:
    // When and at which level the last low-space notification went out.
    struct LastWarning {
        Date date;
        SpaceLevel level = SpaceLevel::ok;
    };

    // `services` and `prefs` outlive this; `growth` gives the warning its "grew by" line.
    SpaceWatch(const ModelServices& services, const Preferences* prefs, const GrowthList* growth,
               QObject* parent = nullptr);
    // Withdraws the low-space warning still on screen.
    ~SpaceWatch() override;

    // The notifier tag the low-space warnings share, so each replaces the one before.
    static constexpr const char* warningTag = "low-space";

    const std::optional<VolumeStatus>& reading() const { return reading_; }
    bool hasVolume() const { return reading_.has_value(); }
    VolumeValue volume() const { return reading_ ? VolumeValue::from(*reading_) : VolumeValue(); }
    // Ok without a reading; critical below half the threshold (integer halving), low below it.
    SpaceLevel level() const;
    // The warning threshold in bytes, saturated where the setting's value does not fit.
    int64_t thresholdBytes() const;
    bool notificationsAllowed() const { return notificationsAllowed_; }
    const std::optional<LastWarning>& lastWarning() const { return lastWarning_; }
    // The level of the warning posted and not yet withdrawn.
    const std::optional<SpaceLevel>& shownWarning() const { return shownWarning_; }

    // Reads the start-up volume. On success stores a changed reading (an identical one
    // notifies nobody), emits statusChange and evaluates warnings; an unreadable volume
    // changes nothing and emits nothing.
    Q_INVOKABLE void refreshVolume();
    // "Marrowfen notifications work", at once; nothing without a notifier.
    Q_INVOKABLE void sendTestNotification();
    // Asks for permission to post, then refreshes notificationsAllowed.
    void requestNotificationPermission();
    void refreshNotificationStatus();

signals:
    void volumeChanged();
    void levelChanged();
    void notificationsAllowedChanged();
    // After every successful reading, changed or not.
    void statusChange();
    // A low-space notification went out just now.
    void warned();
    // The user clicked one of our notifications.
    void notificationClicked();

private:
    void evaluateWarning();
    void sendWarning(const VolumeStatus& volume, SpaceLevel level);
    void post(const NotificationContent& content);
    void withdrawWarning();

    const ModelServices& services_;
    const Preferences* prefs_;
    const GrowthList* growth_;
    std::optional<VolumeStatus> reading_;
    bool notificationsAllowed_ = true;
    std::optional<LastWarning> lastWarning_;
    std::optional<SpaceLevel> shownWarning_;
};

}  // namespace marrowfen
