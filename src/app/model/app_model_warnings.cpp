// Low-space warnings and notifications.
#include "app/model/app_model.h"

namespace marrowfen {

void AppModel::evaluateWarning() {}

void AppModel::sendWarning(const VolumeStatus& volume, SpaceLevel level) {
    (void)volume;
    (void)level;
}

void AppModel::sendTestNotification() {}

void AppModel::post(const NotificationContent& content) { (void)content; }

void AppModel::requestNotificationPermission() {}

void AppModel::refreshNotificationStatus() {}

}  // namespace marrowfen
