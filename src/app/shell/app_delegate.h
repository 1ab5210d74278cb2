#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/clock.h"
#include "app/model/preferences.h"
#include "core/date.h"

namespace marrowfen {

class AppModel;
class PanelHost;
class PreferenceObserver;
class TrayHost;
class WindowHost;
namespace Desktop {
class LauncherBadgeHost;
}

// What the delegate works with. Every pointer outlives the delegate.
struct ShellParts {
    AppModel* model = nullptr;
    TrayHost* tray = nullptr;
    PanelHost* panel = nullptr;
    WindowHost* window = nullptr;
    Desktop::LauncherBadgeHost* badge = nullptr;
    std::shared_ptr<Clock> clock;
    // The screens' available areas, the primary first; and the pointer's position.
    std::function<std::vector<QRect>()> screens;
    std::function<QPoint()> pointer;
    std::function<void()> quit;
    std::function<void()> showAbout;
    // Runs once at launch after the model started, when the build names an identifier.
    std::function<void()> startServices;
};

// The shell's spine: owns nothing but the wiring between the one model, the tray icon, the
// panel, the main window and the launcher badge, and decides which shows when. Main thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The first showing waits this long after launch.
    static constexpr double firstShowDelaySeconds = 0.5;
    // How long a returning tray user's launch waits for a tray to appear (at log-in the panel
    // may come up after the program) before showing the window instead.
    static constexpr double trayWaitSeconds = 3.0;

    explicit AppDelegate(ShellParts parts, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence: wires the model's status callback, the preference observation and
    // the hosts' signals, starts the model (and the services), applies the presence, draws
    // the tray icon, and shows the user interface half a second later when the user never
    // started or the presence is the window. A returning tray user gets the window when no
    // tray has appeared after trayWaitSeconds, so the program can always be reached; that
    // window hides again once an icon is up.
    void launch();

    // Another launch asked for the program: shows the panel, or the window.
    void reopen();
    // The tray's "Settings…": the settings page on the current surface.
    void openSettings();
    // Shows the surface of the current presence: the window in window presence or without a
    // tray, else the panel under the tray icon.
    void showUI();
    void showPanel();
    // Hides the panel and clears the page's transient state (message, confirmation, settings).
    void hidePanel();
    // The tray icon's click.
    void togglePanel();
    // Escape in the panel (`closing` true: may hide it) or the window (false).
    void handleEscape(bool closing);
    void applyPresence();
    void updateStatusItem();

    const std::optional<AppPresence>& appliedPresence() const { return presence_; }
    Date panelClosedAt() const { return panelClosedAt_; }

private:
    void preferencesPass();
    void windowClosed();
    void trayAvailabilityChanged();
    void windowActivated();
    void presentWindow();
    void command(int command);
    // Calls `call` `seconds` from now on the shell's clock, unless the delegate is gone.
    void after(double seconds, std::function<void()> call);

    ShellParts parts_;
    std::optional<AppPresence> presence_;
    Date panelClosedAt_{-1e12};
    // panelWillShow was asked for the window's current showing, so its focus gain need not ask.
    bool windowAsked_ = false;
    // The window shows because no tray had appeared in trayWaitSeconds.
    bool windowInPlaceOfTray_ = false;
    std::unique_ptr<PreferenceObserver> observer_;
    std::map<uint64_t, std::unique_ptr<Timer>> timers_;
    uint64_t nextTimer_ = 0;
};

}  // namespace marrowfen
