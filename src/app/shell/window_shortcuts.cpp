#include "app/shell/window_shortcuts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

#include <utility>

namespace marrowfen {

namespace {

// The pop-ups open in the window: Qt Quick lays each open pop-up's item on the window's
// overlay, a child of the content item, with the pop-up itself as the item's owner.
QList<QObject*> openPopups(QQuickWindow* window) {
    QList<QObject*> open;
    if (!window) return open;
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) continue;
        for (QQuickItem* item : layer->childItems()) {
            QObject* popup = item->parent();
            if (!item->isVisible() || !popup || !popup->inherits("QQuickPopup")) continue;
            if (popup->inherits("QQuickToolTip")) continue;
            open << popup;
        }
    }
    return open;
}

// Whether the keyboard is inside an open pop-up (a row's menu), or on an item whose own pop-up
// list is open (a picker of the settings page): Escape then belongs to it.
bool popupHasKeyboard(QQuickWindow* window) {
    QQuickItem* item = window ? window->activeFocusItem() : nullptr;
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem")) return true;
        auto* popup = item->property("popup").value<QObject*>();
        if (popup && popup->property("visible").toBool()) return true;
    }
    return false;
}

// Watches the window's key presses before any item sees them. Unlike QShortcut it needs no
// window manager to have made the window Qt's focus window: the key reaching the window is
// enough (a tray panel on a bare X server, or under a window manager that never activates it).
class WindowKeys final : public QObject {
public:
    WindowKeys(QWindow* window, std::function<void()> escape, std::function<void(WindowCommand)> command)
        : QObject(window), escape_(std::move(escape)), command_(std::move(command)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::FocusOut) armed_ = false;
        const bool press = event->type() == QEvent::KeyPress;
        if (!press && event->type() != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Escape) return escapeKey(watched, *key, press);
        if (!press) return false;
        if (modifiers != Qt::ControlModifier) return false;
        switch (key->key()) {
        case Qt::Key_Comma:
            command_(WindowCommand::settings);
            return true;
        case Qt::Key_Q:
            command_(WindowCommand::quit);
            return true;
        case Qt::Key_H:
            command_(WindowCommand::hide);
            return true;
        case Qt::Key_W:
            command_(WindowCommand::close);
            return true;
        case Qt::Key_M:
            command_(WindowCommand::minimize);
            return true;
        default:
            return false;
        }
    }

private:
    // Escape acts on its release, and only after a fresh press this window saw. An Escape the
    // X server holds down (its release went to a window that had lost the focus, as when a
    // key is sent to the panel by a tool while it has none) repeats into every window that
    // gains the focus; acting on those presses hid the panel the moment each click showed it.
    bool escapeKey(QObject* watched, const QKeyEvent& key, bool press) {
        if (press) {
            if (key.isAutoRepeat()) return armed_;
            armed_ = false;
            if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
            // An open pop-up comes first: one with the keyboard closes itself, one opened by the
            // pointer is closed here.
            auto* quick = qobject_cast<QQuickWindow*>(watched);
            if (popupHasKeyboard(quick)) return false;
            const QList<QObject*> open = openPopups(quick);
            if (!open.isEmpty()) {
                QMetaObject::invokeMethod(open.last(), "close");
                return true;
            }
            armed_ = true;
            return true;
        }
        if (key.isAutoRepeat() || !armed_) return false;
        armed_ = false;
        escape_();
        return true;
    }

    bool armed_ = false;
    std::function<void()> escape_;
    std::function<void(WindowCommand)> command_;
};

}  // namespace

void installWindowShortcuts(QWindow* window, std::function<void()> escape,
                            std::function<void(WindowCommand)> command) {
    new WindowKeys(window, std::move(escape), std::move(command));
}

bool popupOpen(QQuickWindow* window) {
    return !openPopups(window).isEmpty();
}

void closePopups(QQuickWindow* window) {
    for (QObject* popup : openPopups(window)) QMetaObject::invokeMethod(popup, "close");
}

void focusFirstControl(QQuickWindow* window) {
    if (!window) return;
    QQuickItem* first = window->contentItem()->nextItemInFocusChain(true);
    if (first && first != window->contentItem()) first->forceActiveFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace marrowfen
