/*
 * Implements the shell's host interfaces in memory, so that a test can drive code written against
 * them with no real tray, window or launcher. Calls made through the overrides land in public
 * fields, as counters, lists or the latest value, which the test reads back. The methods that are
 * not overrides play the user or the desktop by emitting the hosts' signals.
 */
#pragma once

// Recording stand-ins for the tray icon, the panel, the main window and the launcher badge.

#include <QList>

#include <optional>
#include <vector>

#include "app/shell/shell_hosts.h"
#include "platform/desktop/launcher_entry.h"

namespace marrowfen::testing {

class FakeTray final : public TrayHost {
public:
    bool trayAvailable = true;
    std::optional<QRect> geometry = QRect(1000, 0, 24, 24);
    bool present = false;
    int installs = 0;
    int removals = 0;
    QList<TrayIconState> shown;

    bool available() const override { return trayAvailable; }
    bool installed() const override { return present; }
    // Only a change of state counts: install, install, remove leaves installs at 1 and removals at
    // 1.
    void install() override {
        if (present) return;
        present = true;
        ++installs;
    }
    void remove() override {
        if (!present) return;
        present = false;
        ++removals;
    }
    void show(const TrayIconState& state) override { shown.append(state); }
    std::optional<QRect> iconGeometry() const override { return geometry; }

    void click() { emit activated(); }
    // A tray comes up, or goes away.
    void setAvailable(bool now) {
        // Set before the signal, so a slot that asks available() already sees the new value.
        trayAvailable = now;
        emit availableChanged();
    }
};

class FakePanel final : public PanelHost {
public:
    bool shown = false;
    int shows = 0;
    int hides = 0;
    QPoint origin;
    QSize size;
    QList<bool> fades;

    bool visible() const override { return shown; }
    void showAt(QRect frame, bool fadeIn) override {
        origin = frame.topLeft();
        size = frame.size();
        // One entry for each showAt, even when the panel is already shown, so its size matches
        // shows.
        fades.append(fadeIn);
        shown = true;
        ++shows;
    }
    void hide() override {
        shown = false;
        ++hides;
    }

    void loseFocus() {
        // A hidden panel has no focus to lose, so nothing is emitted then.
        if (shown) emit focusLost();
    }
    void pressEscape() { emit escapePressed(); }
};

class FakeWindow final : public WindowHost {
public:
    bool shown = false;
    int presents = 0;
    int hides = 0;
    bool minimized = false;

    bool visible() const override { return shown; }
    void present() override {
        shown = true;
        ++presents;
    }
    void hide() override {
        shown = false;
        ++hides;
    }
    // Unlike hide(), this announces closed() and leaves the hides count alone.
    void close() override {
        shown = false;
        emit closed();
    }
    void minimize() override { minimized = true; }

    void gainFocus() { emit activated(); }
    void pressEscape() { emit escapePressed(); }
};

class FakeBadge final : public Desktop::LauncherBadgeHost {
public:
    std::vector<Desktop::LauncherBadge> set;
    void setBadge(const Desktop::LauncherBadge& badge) override { set.push_back(badge); }
};

}  // namespace marrowfen::testing
