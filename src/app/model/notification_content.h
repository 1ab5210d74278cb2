#pragma once

#include <QString>

namespace marrowfen {

// What a local notification says.
struct NotificationContent {
    QString title;
    QString body;
    bool sound = false;     // the server's default sound
    bool critical = false;  // critical urgency: the almost-full warning
};

}  // namespace marrowfen
