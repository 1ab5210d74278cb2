/*
 * Converts icon images and menu data to and from the structures sent over D-Bus. Each pair of
 * stream operators writes and reads the same fields in the same order, and that order is the wire
 * format, so both sides of a pair must change together. Menu nodes nest through variants and are
 * read back recursively. The types have to be registered once before Qt can carry them in
 * properties, arguments or variants.
 */
#include "platform/desktop/status_notifier_types.h"

#include <QDBusMetaType>
#include <QtEndian>

namespace marrowfen::Desktop {

StatusPixmap StatusPixmap::fromImage(const QImage& image) {
    // Gives one 32-bit number 0xAARRGGBB per pixel, with colours not premultiplied by alpha. A
    // null image stays null and ends as a 0 by 0 pixmap with no bytes.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusPixmap pixmap;
    pixmap.width = argb.width();
    pixmap.height = argb.height();
    // Four bytes a pixel with no padding between rows: 22 by 22 takes 1936 bytes. The cast comes
    // first so that the product is not computed in int.
    pixmap.argb.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        // Each row is fetched by its own address, as rows in a QImage may be padded while the
        // output is packed.
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        // On a little-endian machine 0xFF336699 lies in memory as 99 66 33 FF; the swap stores FF
        // 33 66 99, alpha first, as the host expects. On a big-endian machine nothing changes.
        for (int x = 0; x < argb.width(); ++x) *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}

void registerStatusNotifierTypes() {
    // The initializer of a function-local static runs once, even with several threads calling, so
    // later calls cost only a check.
    static const bool once = [] {
        qDBusRegisterMetaType<StatusPixmap>();
        // A list is a metatype of its own, so it needs registering besides its element type.
        qDBusRegisterMetaType<StatusPixmaps>();
        qDBusRegisterMetaType<StatusToolTip>();
        qDBusRegisterMetaType<MenuLayoutNode>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuItemKeys>();
        qDBusRegisterMetaType<MenuItemKeysList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEvents>();
        return true;
    }();
    (void)once;
}

QDBusArgument& operator<<(QDBusArgument& arg, const StatusPixmap& value) {
    arg.beginStructure();
    arg << value.width << value.height << value.argb;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, StatusPixmap& value) {
    arg.beginStructure();
    arg >> value.width >> value.height >> value.argb;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const StatusToolTip& value) {
    arg.beginStructure();
    arg << value.iconName << value.pixmaps << value.title << value.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, StatusToolTip& value) {
    arg.beginStructure();
    arg >> value.iconName >> value.pixmaps >> value.title >> value.text;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayoutNode& value) {
    arg.beginStructure();
    arg << value.id << value.properties;
    // A D-Bus signature can't refer to itself, so children are sent as variants. Naming the
    // element type keeps the array typed as av even for an entry without children.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayoutNode& child : value.children) arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayoutNode& value) {
    arg.beginStructure();
    arg >> value.id >> value.properties;
    // The target may be reused, and without this the children read here would be added to its old
    // ones.
    value.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        const QVariant inner = child.variant();
        MenuLayoutNode node;
        // A child that came over the bus is still an unread QDBusArgument, and streaming it calls
        // this operator again one level down. A variant built in this process holds the node
        // itself. Anything else yields a default node with id 0, which is still appended.
        if (inner.canConvert<QDBusArgument>()) inner.value<QDBusArgument>() >> node;
        else node = inner.value<MenuLayoutNode>();
        value.children.append(node);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& value) {
    arg.beginStructure();
    arg << value.id << value.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& value) {
    arg.beginStructure();
    arg >> value.id >> value.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& value) {
    arg.beginStructure();
    arg << value.id << value.names;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& value) {
    arg.beginStructure();
    arg >> value.id >> value.names;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& value) {
    arg.beginStructure();
    // The data field is a QDBusVariant, so it goes out as a variant (v) whatever it holds, and the
    // signature stays isvu.
    arg << value.id << value.eventId << value.data << value.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& value) {
    arg.beginStructure();
    arg >> value.id >> value.eventId >> value.data >> value.timestamp;
    arg.endStructure();
    return arg;
}

}  // namespace marrowfen::Desktop
