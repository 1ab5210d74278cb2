/*
 * Picks the answer by Qt's platform name; only xcb has to ask the X server, over Qt's own
 * connection. That query makes two blocking round trips, one for the selection's atom and one for
 * its owner. Nothing is cached, so each call sees the current state.
 */
#include "app/shell/compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstdlib>

#include <xcb/xcb.h>

namespace marrowfen {

namespace {

// The X screen the display names (":0.1" is screen 1), 0 by default.
int xScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    // Searching from the last colon skips dots in a host name: in "my.host:0.1" the colon is at 7
    // and the dot at 9, so the result is 1.
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0) return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool x11Compositing(xcb_connection_t* connection) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(xScreenNumber());
    // The 1 asks only for an existing atom, so the query creates none. xcb allocates replies with
    // malloc and leaves them to the caller, hence the frees.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;  // never interned: nobody ever owned it
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

}  // namespace

bool compositingActive() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
    if (platform != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && x11Compositing(x11->connection());
}

}  // namespace marrowfen
