#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop/dbus_menu.h"

class QDBusServiceWatcher;

namespace marrowfen::Desktop {

class StatusNotifierObject;

// A freedesktop StatusNotifierItem of the program's own: the item at /StatusNotifierItem under a
// bus name of its own, its menu at /MenuBar over com.canonical.dbusmenu. It registers with the
// org.kde.StatusNotifierWatcher whenever one takes the name: at start, later, and again after
// the host restarts; `registered` says whether the current watcher holds it. Main thread only.
class StatusNotifierItem final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";

    // `id` names the program to the host; `title` is its readable name.
    StatusNotifierItem(const QString& id, const QString& title, std::vector<MenuEntry> menu,
                       QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The icon's images, one per size, the host picks the one that fits.
    void setIcon(const std::vector<QImage>& images);
    void setToolTip(const QString& text);

    // Whether a watcher owns its name on the bus now, and whether it accepted the item.
    bool watcherPresent() const { return !watcherOwner_.isEmpty(); }
    bool registered() const { return registered_; }
    // The bus name the item is registered under.
    const QString& serviceName() const { return service_; }

signals:
    void watcherPresentChanged();
    void registeredChanged();
    // The host's click; `at` is where the host says, nothing when it gives no coordinates.
    void activated(std::optional<QPoint> at);
    void menuChosen(int id);

private:
    friend class StatusNotifierObject;
    void watcherChanged(const QString& owner);
    void registerWithWatcher();
    void setRegistered(bool registered);

    QDBusConnection bus_;
    QString service_;
    QString watcherOwner_;
    bool registered_ = false;
    unsigned attempt_ = 0;
    std::unique_ptr<StatusNotifierObject> item_;
    std::unique_ptr<DBusMenu> menu_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
};

}  // namespace marrowfen::Desktop
