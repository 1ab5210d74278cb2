#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <optional>

namespace marrowfen::Desktop {

// What a task bar shows on the program's launcher: a number, whether it shows, and whether
// the entry asks for attention.
struct LauncherBadge {
    int64_t count = 0;
    bool countVisible = false;
    bool urgent = false;

    bool operator==(const LauncherBadge&) const = default;
};

// Where the badge goes. Main thread only.
class LauncherBadgeHost {
public:
    virtual ~LauncherBadgeHost() = default;
    virtual void setBadge(const LauncherBadge& badge) = 0;
};

// The freedesktop LauncherEntry protocol: a com.canonical.Unity.LauncherEntry.Update signal
// on the session bus naming the desktop file ("application://<id>.desktop") with the count,
// its visibility and the urgency. Task bars listen for the signal from anyone, so it is sent
// only when the badge differs from the last one sent.
class DBusLauncherEntry final : public LauncherBadgeHost {
public:
    static constexpr const char* interface = "com.canonical.Unity.LauncherEntry";

    // `desktopFileId` is the desktop file's name without ".desktop".
    explicit DBusLauncherEntry(const QString& desktopFileId,
                               QDBusConnection bus = QDBusConnection::sessionBus());

    void setBadge(const LauncherBadge& badge) override;

    // The object path the signal is sent from: one per desktop file.
    static QString objectPath(const QString& desktopFileId);

private:
    QString appUri_;
    QString path_;
    QDBusConnection bus_;
    std::optional<LauncherBadge> sent_;
};

}  // namespace marrowfen::Desktop
