/*
 * Answers a tray host's menu calls from entries_, which is filled at construction and only read
 * afterwards. Layout and property queries build their answers through properties(), so an entry
 * reads the same whichever call the host makes. Single and grouped events go through handle(),
 * which turns a click into chosen from the event loop. Ids are checked with known(), where 0
 * stands for the menu itself.
 */
#include "platform/desktop/dbus_menu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include <algorithm>

namespace marrowfen::Desktop {

namespace {

// dbusmenu labels mark a mnemonic with "_"; a literal one is doubled.
QString menuLabel(const QString& text) {
    QString label = text;
    // "Open_file" goes out as "Open__file"; with a single "_" the host would take the "f" for a
    // mnemonic.
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    return label;
}

}  // namespace

DBusMenu::DBusMenu(std::vector<MenuEntry> entries, QObject* parent) : QObject(parent), entries_(std::move(entries)) {
    registerStatusNotifierTypes();
}

bool DBusMenu::known(int id) const {
    return id == 0 || std::any_of(entries_.begin(), entries_.end(), [id](const MenuEntry& e) { return e.id == id; });
}

QVariantMap DBusMenu::properties(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else {
        for (const MenuEntry& entry : entries_) {
            if (entry.id != id) continue;
            if (entry.label.isEmpty()) {
                all.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                all.insert(QStringLiteral("label"), menuLabel(entry.label));
                all.insert(QStringLiteral("enabled"), true);
                all.insert(QStringLiteral("visible"), true);
            }
        }
    }
    if (names.isEmpty()) return all;
    QVariantMap some;
    // Names the entry lacks are dropped without an error: asking a separator for "label" gives an
    // empty map.
    for (const QString& name : names)
        if (all.contains(name)) some.insert(name, all.value(name));
    return some;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, MenuLayoutNode& layout) {
    // A bus caller gets the error in place of the return value; a direct caller gets the revision
    // and finds its layout untouched.
    if (!known(parentId)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu entry %1").arg(parentId));
        return revision;
    }
    layout = {};
    layout.id = parentId;
    layout.properties = properties(parentId, propertyNames);
    // Only the menu itself has children; a depth of 0 asks for the node alone.
    if (parentId == 0 && recursionDepth != 0) {
        // The menu is one level deep, so depths of 1 and -1 give the same answer.
        for (const MenuEntry& entry : entries_) {
            MenuLayoutNode child;
            child.id = entry.id;
            child.properties = properties(entry.id, propertyNames);
            layout.children.append(child);
        }
    }
    return revision;
}

MenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
    MenuItemPropertiesList list;
    for (int id : ids) {
        if (!known(id)) continue;
        list.append({id, properties(id, propertyNames)});
    }
    return list;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    const QVariantMap all = properties(id);
    if (!known(id) || !all.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property %1 on entry %2").arg(name).arg(id));
        // On the bus the error reply goes out instead of this 0, which only a direct caller sees.
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(all.value(name));
}

// False only for an unknown id. Other events, and a click on the menu itself, are accepted and do
// nothing.
bool DBusMenu::handle(int id, const QString& eventId) {
    if (!known(id)) return false;
    if (id != 0 && eventId == QLatin1String("clicked")) {
        // After the reply: what the entry opens may take a while, and the host waits for it.
        QTimer::singleShot(0, this, [this, id] { emit chosen(id); });
    }
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!handle(id, eventId) && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu entry %1").arg(id));
}

QList<int> DBusMenu::EventGroup(const MenuEvents& events) {
    QList<int> errors;
    for (const MenuEvent& event : events)
        if (!handle(event.id, event.eventId)) errors.append(event.id);
    return errors;
}

// False tells the host that the layout it already holds is still good.
bool DBusMenu::AboutToShow(int) {
    return false;
}

// The returned list, the ids whose layout needs fetching again, is always empty; unknown ids go
// into idErrors.
QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : ids)
        if (!known(id)) idErrors.append(id);
    return {};
}

}  // namespace marrowfen::Desktop
