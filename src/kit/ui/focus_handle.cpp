/*
 * Gives assistive technology its view of a FocusHandle and keeps the item's own state in step with
 * it. Qt asks the factory for an adapter, which stores nothing itself and reads role, texts and
 * states from the item on each query. The setters store a value first and then announce the
 * change, so a screen reader that queries in response gets the new one. Actions run the other way:
 * the adapter turns a request into a signal of the item.
 */
#include "kit/ui/focus_handle.h"

#include <QAccessibleObject>
#include <QFocusEvent>
#include <QQuickWindow>

namespace quenby {

namespace {

// The second base is what offers the press and show-menu actions; the first holds the object
// pointer that handle() reads.
class HandleAccessible final : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit HandleAccessible(FocusHandle* handle) : QAccessibleObject(handle) {}

    // The unchecked cast holds because handleFactory builds this adapter only after qobject_cast
    // has confirmed the type.
    FocusHandle* handle() const { return static_cast<FocusHandle*>(object()); }

    QWindow* window() const override { return handle()->window(); }

    // The nearest ancestor Qt Quick exposes, else the window.
    QAccessibleInterface* parent() const override {
        // Items without an accessible interface are skipped, so purely visual containers between
        // the handle and its exposed ancestor do not break the tree.
        for (QQuickItem* up = handle()->parentItem(); up; up = up->parentItem()) {
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(up)) return iface;
        }
        return QAccessible::queryAccessibleInterface(handle()->window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return handle()->name();
        case QAccessible::Description: return handle()->description();
        case QAccessible::Value: return handle()->value();
        default: return {};
        }
    }
    // The role is kept as a plain int so that QML can set it as a property; the cast restores the
    // enum here.
    QAccessible::Role role() const override { return static_cast<QAccessible::Role>(handle()->accessibleRole()); }
    QAccessible::State state() const override { return handle()->accessibleState(); }

    QRect rect() const override {
        const FocusHandle* h = handle();
        // An item outside a window has no screen position, and mapToGlobal below needs the window,
        // so the answer is an empty rectangle.
        if (!h->window()) return {};
        const QRectF scene = h->mapRectToScene(QRectF(0, 0, h->width(), h->height()));
        // Accessibility wants screen coordinates: the scene corner is rounded to whole pixels,
        // then shifted by the window's position. A corner at (10.4, 20.6) in a window at (100, 50)
        // becomes (110, 71).
        return QRect(h->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt discovers the actions through this call. The cast must come before the conversion to
        // void*, because the action interface is a second base and its address differs from that
        // of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override {
        // The unqualified pressAction() is the action name inherited from Qt's interface, while
        // the one on the handle is the signal. An unknown action does nothing.
        if (action == pressAction()) emit handle()->pressAction();
        else if (action == showMenuAction()) emit handle()->menuAction();
    }
    // These texts are only reported to assistive technology; returning them binds no keys.
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QStringLiteral("Return")};
        if (action == showMenuAction()) return {QStringLiteral("Shift+F10")};
        return {};
    }
};

// Returning null for other objects lets Qt go on to its other factories. Qt's accessibility cache
// owns the adapter returned.
QAccessibleInterface* handleFactory(const QString&, QObject* object) {
    if (auto* handle = qobject_cast<FocusHandle*>(object)) return new HandleAccessible(handle);
    return nullptr;
}

}  // namespace

FocusHandle::FocusHandle(QQuickItem* parent) : QQuickItem(parent) {
    // The static initialiser runs once per process, so the first handle installs the factory and
    // later ones skip it.
    static const bool installed = [] {
        QAccessible::installFactory(handleFactory);
        return true;
    }();
    (void)installed;
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    connect(this, &QQuickItem::visibleChanged, this, [this] {
        QAccessible::State changed;
        // The bits set in `changed` say which states changed, not their new values; those come
        // from accessibleState().
        changed.invisible = true;
        notifyState(changed);
    });
    connect(this, &QQuickItem::enabledChanged, this, [this] {
        QAccessible::State changed;
        changed.disabled = true;
        notifyState(changed);
    });
}

void FocusHandle::setAccessibleRole(int role) {
    if (role_ == role) return;
    role_ = role;
    emit accessibleChanged();
}

void FocusHandle::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit nameChanged();
    // The event is built only while assistive technology is in use; the property signal above goes
    // out either way.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void FocusHandle::setDescription(const QString& description) {
    if (description_ == description) return;
    description_ = description;
    emit descriptionChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void FocusHandle::setValue(const QString& value) {
    if (value_ == value) return;
    value_ = value;
    emit valueChanged();
    if (QAccessible::isActive()) {
        // Unlike the name and description events, this one carries the new value itself.
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
}

void FocusHandle::setExpandable(bool on) {
    if (expandable_ == on) return;
    expandable_ = on;
    QAccessible::State changed;
    changed.expandable = true;
    notifyState(changed);
}

void FocusHandle::setExpanded(bool on) {
    if (expanded_ == on) return;
    expanded_ = on;
    QAccessible::State changed;
    changed.expanded = true;
    // Both bits are marked because expanded and collapsed are opposites and flip together.
    changed.collapsed = true;
    notifyState(changed);
}

void FocusHandle::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    QAccessible::State changed;
    changed.selected = true;
    notifyState(changed);
}

void FocusHandle::setBusy(bool on) {
    if (busy_ == on) return;
    busy_ = on;
    QAccessible::State changed;
    changed.busy = true;
    notifyState(changed);
}

// Computed afresh on each call, so focus, visibility and enabled state need no copies here.
// Expanded and collapsed are both false unless the item is expandable: with expandable_ false and
// expanded_ true, neither is reported.
QAccessible::State FocusHandle::accessibleState() const {
    QAccessible::State state;
    state.focusable = true;
    state.focused = hasActiveFocus();
    state.invisible = !window() || !isVisible();
    state.disabled = !isEnabled();
    state.expandable = expandable_;
    state.expanded = expandable_ && expanded_;
    state.collapsed = expandable_ && !expanded_;
    state.selectable = role_ == QAccessible::ListItem || role_ == QAccessible::PageTab;
    state.selected = selected_;
    state.busy = busy_;
    return state;
}

void FocusHandle::notifyState(QAccessible::State changed) {
    // Emitted before the activity check, so QML bindings update even when no screen reader is
    // running.
    emit accessibleChanged();
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void FocusHandle::focusInEvent(QFocusEvent* event) {
    QQuickItem::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Any other reason, such as a mouse click, clears the flag.
    setKeyboardFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason);
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void FocusHandle::focusOutEvent(QFocusEvent* event) {
    QQuickItem::focusOutEvent(event);
    // The window losing the keyboard for a moment (a menu, another window) keeps the ring.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setKeyboardFocus(false);
}

void FocusHandle::setKeyboardFocus(bool on) {
    // Repeated focus events with the same outcome emit no signal.
    if (keyboardFocus_ == on) return;
    keyboardFocus_ = on;
    emit keyboardFocusChanged();
}

}  // namespace quenby
