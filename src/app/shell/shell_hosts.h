#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

#include "app/shell/tray_icon_state.h"

namespace marrowfen {

// The window shortcuts, the keyboard's way to the tray menu's commands.
enum class WindowCommand {
    settings,  // Ctrl+,
    quit,      // Ctrl+Q
    hide,      // Ctrl+H: hide every window
    close,     // Ctrl+W: close the main window
    minimize,  // Ctrl+M: minimise the main window
};

// The tray icon as the shell drives it; a fake stands in for it in tests. Main thread only.
class TrayHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop has a tray to show an icon in right now.
    virtual bool available() const = 0;
    virtual bool installed() const = 0;
    virtual void install() = 0;  // shows the icon; nothing when it already shows
    virtual void remove() = 0;
    virtual void show(const TrayIconState& state) = 0;
    // Where the icon is on the screen; nothing when the tray does not tell.
    virtual std::optional<QRect> iconGeometry() const = 0;

signals:
    void activated();  // a click on the icon
    void availableChanged();  // an icon came up in a tray, or its tray went away
    void settingsChosen();
    void aboutChosen();
    void quitChosen();
};

// The dropdown panel's window.
class PanelHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool visible() const = 0;
    // Gives the panel `frame` (its page takes the height), shows, raises and focuses it; fades
    // the content in when `fadeIn` (the panel was hidden).
    virtual void showAt(QRect frame, bool fadeIn) = 0;
    virtual void hide() = 0;

signals:
    void focusLost();
    void escapePressed();
    void command(marrowfen::WindowCommand command);
};

// The main window.
class WindowHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool visible() const = 0;
    virtual void present() = 0;  // shows, raises and focuses it
    virtual void hide() = 0;     // hides it without closing
    virtual void close() = 0;    // as the close button does: closed() follows
    virtual void minimize() = 0;

signals:
    void closed();     // the user closed it; it is hidden and kept
    void activated();  // it gained the keyboard focus
    void escapePressed();
    void command(marrowfen::WindowCommand command);
};

}  // namespace marrowfen
