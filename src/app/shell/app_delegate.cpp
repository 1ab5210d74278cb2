/*
 * Ties the tray, the panel, the window and the model together and decides which surface the user
 * sees. launch connects the signals, starts the model and applies the stored presence; from then
 * on preference changes pass through applyPresence and updateStatusItem, and new readings through
 * updateStatusItem alone. Requests to show the interface meet in showUI, which chooses window or
 * panel, and either way the model is told before anything appears. Two flags carry the window's
 * state between events: one marks a showing already announced to the model, the other a window
 * standing in for a missing tray.
 */
#include "app/shell/app_delegate.h"

#include <utility>

#include "app/model/app_model.h"
#include "app/model/cleanup_runner.h"
#include "app/model/confirmation_card.h"
#include "app/model/navigation.h"
#include "app/model/space_watch.h"
#include "app/shell/panel_placement.h"
#include "app/shell/panel_rules.h"
#include "app/model/preference_observer.h"
#include "app/shell/presence_switch.h"
#include "app/shell/shell_hosts.h"
#include "app/shell/tray_icon_state.h"
#include "platform/desktop/launcher_entry.h"

namespace marrowfen {

namespace {

constexpr QSize kPanelSize{460, 700};

}  // namespace

AppDelegate::AppDelegate(ShellParts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

AppDelegate::~AppDelegate() {
}

void AppDelegate::launch() {
    AppModel* model = parts_.model;
    connect(parts_.tray, &TrayHost::activated, this, &AppDelegate::togglePanel);
    connect(parts_.tray, &TrayHost::availableChanged, this, &AppDelegate::trayAvailabilityChanged);
    connect(parts_.tray, &TrayHost::settingsChosen, this, &AppDelegate::openSettings);
    connect(parts_.tray, &TrayHost::aboutChosen, this, [this] {
        if (parts_.showAbout) parts_.showAbout();
    });
    connect(parts_.tray, &TrayHost::quitChosen, this, [this] {
        if (parts_.quit) parts_.quit();
    });
    connect(parts_.panel, &PanelHost::focusLost, this, &AppDelegate::hidePanel);
    connect(parts_.panel, &PanelHost::escapePressed, this, [this] { handleEscape(true); });
    connect(parts_.panel, &PanelHost::command, this, [this](WindowCommand c) { command(int(c)); });
    connect(parts_.window, &WindowHost::escapePressed, this, [this] { handleEscape(false); });
    connect(parts_.window, &WindowHost::command, this, [this](WindowCommand c) { command(int(c)); });
    connect(parts_.window, &WindowHost::closed, this, &AppDelegate::windowClosed);
    connect(parts_.window, &WindowHost::activated, this, &AppDelegate::windowActivated);
    // A click on one of our notifications: the model selects the Overview, then asks for this.
    connect(model, &AppModel::userInterfaceRequested, this, &AppDelegate::showUI);

    // Every reading redraws the icon (and the badge).
    connect(model, &AppModel::statusChange, this, &AppDelegate::updateStatusItem);
    observer_ = std::make_unique<PreferenceObserver>(model->prefs(), [this] { preferencesPass(); });
    // The connections above come first, so a signal the model sends while starting already finds
    // its slot.
    model->start();
    if (parts_.startServices) parts_.startServices();
    // The presence goes before the icon: updateStatusItem shows its state only on a tray that is
    // installed, and installing is one of the steps here.
    applyPresence();
    updateStatusItem();

    Preferences* prefs = model->prefs();
    // A first run, or the window presence, brings up the interface unasked. A later start in the
    // tray presence stays quiet, unless the wait ends with no tray available; then the window
    // opens so the app can be reached. The callback reads presence and tray afresh, as both may
    // change during the wait.
    if (!prefs->hasStarted() || prefs->presence() == AppPresence::dock) {
        after(firstShowDelaySeconds, [this] { showUI(); });
    } else {
        after(trayWaitSeconds, [this] {
            if (parts_.model->prefs()->presence() == AppPresence::menuBar && !parts_.tray->available()) {
                presentWindow();
                windowInPlaceOfTray_ = true;
            }
        });
    }
}

void AppDelegate::trayAvailabilityChanged() {
    // The window stood in for a tray that was not there yet; a tray user's presence is the icon.
    if (!windowInPlaceOfTray_ || !parts_.tray->available()) return;
    windowInPlaceOfTray_ = false;
    if (parts_.model->prefs()->presence() != AppPresence::menuBar || !parts_.window->visible()) return;
    windowAsked_ = false;
    parts_.window->hide();
}

void AppDelegate::preferencesPass() {
    // The model has run its own pass first: it watches the same settings and was connected first.
    applyPresence();
    updateStatusItem();
}

void AppDelegate::applyPresence() {
    const AppPresence wanted = parts_.model->prefs()->presence();
    const PresenceSteps steps = presenceSteps(presence_, wanted);
    // Any watched preference can lead here, so a pass that leaves the presence as it was must end
    // before it touches window, panel or tray.
    if (!steps.changed) return;
    presence_ = wanted;
    if (steps.hideWindow) {
        windowAsked_ = false;
        parts_.window->hide();
    }
    if (steps.hidePanel) parts_.panel->hide();
    if (steps.clearBadge) parts_.badge->setBadge({});
    if (steps.installTray) parts_.tray->install();
    if (steps.removeTray) parts_.tray->remove();
    // showUI chooses again when the delay is over: if the new tray has not become available by
    // then, the window opens instead of the panel.
    if (steps.showPanelLater) after(panelAfterSwitchSeconds, [this] { showUI(); });
    if (steps.showWindowNow) presentWindow();
}

void AppDelegate::updateStatusItem() {
    AppModel* model = parts_.model;
    Preferences* prefs = model->prefs();
    const TrayIconState state =
        trayIconState(model->space()->level(), prefs->showFreeSpaceInMenuBar(), model->space()->reading(),
                        prefs->presence());
    // A state without a badge leaves the present one alone; removing it is left to the clearBadge
    // step of applyPresence.
    if (state.badge) parts_.badge->setBadge(*state.badge);
    if (parts_.tray->installed()) parts_.tray->show(state);
}

void AppDelegate::showUI() {
    // The panel needs a tray that is both installed by us and available on the desktop; if either
    // is lacking, the window is used even in the tray presence.
    if (parts_.model->prefs()->presence() == AppPresence::dock || !parts_.tray->installed() ||
        !parts_.tray->available()) {
        presentWindow();
        return;
    }
    showPanel();
}

void AppDelegate::presentWindow() {
    parts_.model->panelWillShow();
    // Set before present(), because the activation it causes must find the flag; otherwise
    // windowActivated would announce the same showing to the model a second time.
    windowAsked_ = true;
    parts_.window->present();
}

void AppDelegate::showPanel() {
    if (!parts_.tray->installed()) return;
    parts_.model->panelWillShow();
    const std::vector<QRect> screens = parts_.screens ? parts_.screens() : std::vector<QRect>{};
    const QPoint pointer = parts_.pointer ? parts_.pointer() : QPoint();
    const QRect frame = panelGeometry(parts_.tray->iconGeometry(), pointer, screens, kPanelSize);
    // The second argument is true only when the panel was hidden until now, so asking again while
    // it is open is not taken for a new showing.
    parts_.panel->showAt(frame, !parts_.panel->visible());
}

void AppDelegate::hidePanel() {
    // A hidden panel must not get past here: the hide command calls this in either presence, and
    // going on would move the closing time and drop the window's message, confirmation and
    // settings page.
    if (!parts_.panel->visible()) return;
    panelClosedAt_ = parts_.clock->now();
    parts_.panel->hide();
    AppModel* model = parts_.model;
    model->cleanups()->setMessage(std::nullopt);
    model->cleanups()->confirmation()->cancel();
    model->navigation()->setShowingSettings(false);
}

void AppDelegate::togglePanel() {
    if (parts_.panel->visible()) {
        hidePanel();
        return;
    }
    // A click on the tray icon can first take the focus from the open panel, which closes it
    // through hidePanel. The closing time recorded there lets panelMayOpen tell that click from a
    // new one, so the panel doesn't spring open again.
    if (panelMayOpen(parts_.clock->now(), panelClosedAt_)) showPanel();
}

void AppDelegate::handleEscape(bool closing) {
    AppModel* model = parts_.model;
    // One press takes one step. `closing` is true from the panel and false from the window, and
    // the close step hides only the panel.
    switch (escapeStep(model->cleanups()->confirmation()->active(), model->navigation()->showingSettings(), closing)) {
    case EscapeStep::clearConfirmation:
        model->cleanups()->confirmation()->cancel();
        break;
    case EscapeStep::leaveSettings:
        model->navigation()->slideSettings(false);  // Escape slides back, as the back button does
        break;
    case EscapeStep::close:
        hidePanel();
        break;
    case EscapeStep::nothing:
        break;
    }
}

void AppDelegate::reopen() {
    showUI();
}

void AppDelegate::openSettings() {
    parts_.model->navigation()->setShowingSettings(true);
    showUI();
}

void AppDelegate::windowClosed() {
    // Both flags end with the window; a leftover windowAsked_ would make the next activation skip
    // panelWillShow. The settings page stays selected, unlike in hidePanel.
    windowAsked_ = false;
    windowInPlaceOfTray_ = false;
    parts_.model->cleanups()->setMessage(std::nullopt);
    parts_.model->cleanups()->confirmation()->cancel();
}

void AppDelegate::windowActivated() {
    // showUI already asked for this showing.
    if (windowAsked_) {
        // Used up by one activation: the first after presentWindow is skipped, and the next, when
        // the user switches back to the window, tells the model.
        windowAsked_ = false;
        return;
    }
    parts_.model->panelWillShow();
}

void AppDelegate::command(int raw) {
    switch (WindowCommand(raw)) {
    case WindowCommand::settings:
        openSettings();
        break;
    case WindowCommand::quit:
        if (parts_.quit) parts_.quit();
        break;
    case WindowCommand::hide:
        hidePanel();
        windowAsked_ = false;
        parts_.window->hide();
        break;
    case WindowCommand::close:
        if (parts_.window->visible()) parts_.window->close();
        break;
    case WindowCommand::minimize:
        if (parts_.window->visible()) parts_.window->minimize();
        break;
    }
}

void AppDelegate::after(double seconds, std::function<void()> call) {
    // Timers belong to the delegate, so a call never outlives it. Each is dropped on the next
    // turn, not from inside its own firing.
    const uint64_t key = nextTimer_++;
    // The erase is queued before call() runs and names its own key, so timers that call() starts
    // through after() keep their entries.
    timers_[key] = parts_.clock->singleShot(seconds, [this, key, call = std::move(call)] {
        QMetaObject::invokeMethod(this, [this, key] { timers_.erase(key); }, Qt::QueuedConnection);
        call();
    });
}

}  // namespace marrowfen
