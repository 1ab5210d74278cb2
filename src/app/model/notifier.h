#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "app/model/notification_content.h"

namespace marrowfen {

// How the model reaches the desktop's notifications; the shell provides the one that posts,
// tests a fake. Main thread only.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Notifier() override = default;

    // Shows `content` at once. With a `tag`, it takes the place of the notification posted
    // last under the same tag when that one is still up. Failures are ignored.
    virtual void post(const NotificationContent& content, const QString& tag = {}) = 0;
    // Takes the notification posted last under `tag` off the screen; nothing when none is up.
    virtual void withdraw(const QString& tag) = 0;

    // Asks for permission to notify, then calls `done` (later, never from inside this call).
    // `done` is dropped when `context` is gone by then.
    virtual void requestPermission(QObject* context, std::function<void()> done) = 0;
    // Finds out whether notifications can be shown and calls `done(allowed)` later, never from
    // inside this call. `done` is dropped when `context` is gone by then.
    virtual void queryAllowed(QObject* context, std::function<void(bool allowed)> done) = 0;

signals:
    // The user clicked one of the notifications this object posted.
    void clicked();
};

}  // namespace marrowfen
