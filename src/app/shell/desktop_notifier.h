#pragma once

#include <QString>

#include <memory>

#include "app/model/notifier.h"

namespace marrowfen {

namespace Desktop {
class DBusNotifier;
}

// The model's notifier on the desktop: org.freedesktop.Notifications over the session bus,
// under the program's name and installed icon. Tagged notifications replace each other and
// are withdrawn when told, and when this goes with the program. Main thread only.
class DesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    // `notifier` is the D-Bus notifier posts go through.
    explicit DesktopNotifier(std::unique_ptr<Desktop::DBusNotifier> notifier, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // The program's notifier on the session bus; null when the build names no identifier to
    // post under (then nothing is posted or asked).
    static std::shared_ptr<Notifier> standard();

    void post(const NotificationContent& content, const QString& tag = {}) override;
    void withdraw(const QString& tag) override;
    void requestPermission(QObject* context, std::function<void()> done) override;
    void queryAllowed(QObject* context, std::function<void(bool allowed)> done) override;

private:
    std::unique_ptr<Desktop::DBusNotifier> notifier_;
};

}  // namespace marrowfen
