#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The structures the StatusNotifierItem and com.canonical.dbusmenu interfaces carry, with their
// D-Bus marshalling.
namespace marrowfen::Desktop {

// (iiay): an icon image, ARGB32 in network byte order.
struct StatusPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;

    static StatusPixmap fromImage(const QImage& image);
};
using StatusPixmaps = QList<StatusPixmap>;

// (sa(iiay)ss): icon name, icon images, title, text.
struct StatusToolTip {
    QString iconName;
    StatusPixmaps pixmaps;
    QString title;
    QString text;
};

// (ia{sv}av): a menu node, its properties and its children (each a variant of the same).
struct MenuLayoutNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutNode> children;
};

// (ia{sv}): one entry's properties.
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// (ias): the property names removed from an entry.
struct MenuItemKeys {
    int id = 0;
    QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;

// (isvu): one event of an EventGroup call.
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

// Registers every type above with Qt's D-Bus type system; safe to call more than once.
void registerStatusNotifierTypes();

QDBusArgument& operator<<(QDBusArgument& arg, const StatusPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, StatusPixmap& value);
QDBusArgument& operator<<(QDBusArgument& arg, const StatusToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, StatusToolTip& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayoutNode& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayoutNode& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& value);

}  // namespace marrowfen::Desktop

Q_DECLARE_METATYPE(marrowfen::Desktop::StatusPixmap)
Q_DECLARE_METATYPE(marrowfen::Desktop::StatusToolTip)
Q_DECLARE_METATYPE(marrowfen::Desktop::MenuLayoutNode)
Q_DECLARE_METATYPE(marrowfen::Desktop::MenuItemProperties)
Q_DECLARE_METATYPE(marrowfen::Desktop::MenuItemKeys)
Q_DECLARE_METATYPE(marrowfen::Desktop::MenuEvent)
