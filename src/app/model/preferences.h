#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "platform/user_defaults.h"

namespace marrowfen {

namespace PreferenceEnums {
Q_NAMESPACE

// What a scan covers. Stored as its raw value, which is the case name.
enum class ScanScope { home, disk };
Q_ENUM_NS(ScanScope)

// Where the program shows itself: the tray ("menuBar") or an ordinary window ("dock").
enum class AppPresence { menuBar, dock };
Q_ENUM_NS(AppPresence)

}  // namespace PreferenceEnums

using PreferenceEnums::AppPresence;
using PreferenceEnums::ScanScope;

inline constexpr std::array<ScanScope, 2> allScanScopes{ScanScope::home, ScanScope::disk};
inline constexpr std::array<AppPresence, 2> allAppPresences{AppPresence::menuBar, AppPresence::dock};

QString rawValue(ScanScope scope);
QString rawValue(AppPresence presence);
// Exact, case-sensitive match: anything but "disk" is home, anything but "dock" is menuBar.
ScanScope scanScopeFromRaw(const QString& raw);
AppPresence appPresenceFromRaw(const QString& raw);

// The six user settings, kept in the standard user-defaults store. Every set writes its key at
// once (also when the value is unchanged); a change signal fires only when the value differs.
// A stored value of the wrong type reads as the default. No range checks: any integer is kept.
// Main thread only.
class Preferences : public QObject {
    Q_OBJECT
    // The two counts are double for QML, a number type qmllint knows; whole values only.
    Q_PROPERTY(double warningThresholdGB READ warningThresholdGBNumber WRITE setWarningThresholdGBNumber NOTIFY warningThresholdGBChanged)
    Q_PROPERTY(marrowfen::PreferenceEnums::ScanScope scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(double scanIntervalHours READ scanIntervalHoursNumber WRITE setScanIntervalHoursNumber NOTIFY scanIntervalHoursChanged)
    Q_PROPERTY(bool showFreeSpaceInMenuBar READ showFreeSpaceInMenuBar WRITE setShowFreeSpaceInMenuBar NOTIFY showFreeSpaceInMenuBarChanged)
    Q_PROPERTY(marrowfen::PreferenceEnums::AppPresence presence READ presence WRITE setPresence NOTIFY presenceChanged)
    Q_PROPERTY(bool hasStarted READ hasStarted WRITE setHasStarted NOTIFY hasStartedChanged)

public:
    static constexpr int64_t defaultWarningThresholdGB = 20;
    static constexpr int64_t defaultScanIntervalHours = 6;

    // The standard store under $XDG_CONFIG_HOME/Marrowfen.
    explicit Preferences(QObject* parent = nullptr);
    // Reads from `defaults` (shared with whoever else holds it). Creation writes nothing.
    explicit Preferences(std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent = nullptr);

    // The folder of the standard store: $XDG_CONFIG_HOME/Marrowfen (default ~/.config/Marrowfen).
    static std::string defaultsFolder();
    static std::shared_ptr<Platform::UserDefaults> standardDefaults();

    qint64 warningThresholdGB() const { return warningThresholdGB_; }
    ScanScope scope() const { return scope_; }
    qint64 scanIntervalHours() const { return scanIntervalHours_; }
    bool showFreeSpaceInMenuBar() const { return showFreeSpaceInMenuBar_; }
    AppPresence presence() const { return presence_; }
    bool hasStarted() const { return hasStarted_; }

    void setWarningThresholdGB(qint64 value);
    void setScope(ScanScope value);
    void setScanIntervalHours(qint64 value);
    void setShowFreeSpaceInMenuBar(bool value);
    void setPresence(AppPresence value);
    void setHasStarted(bool value);

    double warningThresholdGBNumber() const { return double(warningThresholdGB_); }
    double scanIntervalHoursNumber() const { return double(scanIntervalHours_); }
    // A value that is not a whole number in qint64's range is ignored.
    void setWarningThresholdGBNumber(double value);
    void setScanIntervalHoursNumber(double value);

    const Platform::UserDefaults& defaults() const { return *defaults_; }

signals:
    void warningThresholdGBChanged();
    void scopeChanged();
    void scanIntervalHoursChanged();
    void showFreeSpaceInMenuBarChanged();
    void presenceChanged();
    void hasStartedChanged();

private:
    void write(std::string_view key, Platform::UserDefaults::Value value);

    std::shared_ptr<Platform::UserDefaults> defaults_;
    qint64 warningThresholdGB_ = defaultWarningThresholdGB;
    ScanScope scope_ = ScanScope::home;
    qint64 scanIntervalHours_ = defaultScanIntervalHours;
    bool showFreeSpaceInMenuBar_ = true;
    AppPresence presence_ = AppPresence::menuBar;
    bool hasStarted_ = false;
};

}  // namespace marrowfen
