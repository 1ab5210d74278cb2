#include "kit/ui/symbols.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <string_view>

namespace quenby::Symbols {

namespace {

struct Entry {
    std::string_view name;      // the name views and the model use
    std::string_view material;  // the Material icon drawn for it
    char32_t codepoint;
};

// Sorted by name for the binary search below.
constexpr std::array kTable = std::to_array<Entry>({
    {"app.dashed", "apps", 0xe5c3},
    {"archivebox", "archive", 0xe149},
    {"arrow.clockwise", "refresh", 0xe5d5},
    {"arrow.down.circle", "arrow_circle_down", 0xf181},
    {"arrow.triangle.branch", "call_split", 0xe0b6},
    {"bell", "notifications", 0xe7f4},
    {"brain", "psychology", 0xea4a},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.left", "chevron_left", 0xe5cb},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"cube", "view_in_ar", 0xe9fe},
    {"cube.transparent", "view_in_ar", 0xe9fe},
    {"cylinder", "dns", 0xe875},
    {"doc", "insert_drive_file", 0xe24d},
    {"doc.zipper", "folder_zip", 0xeb2c},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"externaldrive", "storage", 0xe1db},
    {"externaldrive.badge.timemachine", "settings_backup_restore", 0xe8ba},
    {"film", "movie", 0xe02c},
    {"folder", "folder", 0xe2c7},
    {"folder.badge.gearshape", "snippet_folder", 0xf1c7},
    {"gearshape", "settings", 0xe8b8},
    {"hammer", "construction", 0xea3c},
    {"ipad.and.iphone", "devices", 0xe1b1},
    {"iphone", "phone_iphone", 0xe325},
    {"leaf", "eco", 0xea35},
    {"lock", "lock", 0xe897},
    {"magnifyingglass", "search", 0xe8b6},
    {"message", "chat_bubble", 0xe0ca},
    {"mug", "sports_bar", 0xf1f3},
    {"music.note.house", "library_music", 0xe030},
    {"photo", "image", 0xe3f4},
    {"photo.on.rectangle.angled", "photo_library", 0xe413},
    {"safari", "explore", 0xe87a},
    {"shippingbox", "inventory_2", 0xe1a1},
    {"sparkle.magnifyingglass", "manage_search", 0xf02f},
    {"square.stack.3d.up", "layers", 0xe53b},
    {"trash", "delete", 0xe872},
    {"trash.slash", "delete_forever", 0xe92b},
    {"waveform", "graphic_eq", 0xe1b8},
    {"xmark", "close", 0xe5cd},
});

static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

const Entry* find(QStringView name) {
    const QByteArray key = name.toUtf8();
    const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), wanted,
                                     [](const Entry& e, std::string_view n) { return e.name < n; });
    return it != kTable.end() && it->name == wanted ? &*it : nullptr;
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

char32_t codepoint(QStringView name) {
    const Entry* entry = find(name);
    return entry ? entry->codepoint : 0;
}

QString glyph(QStringView name) {
    const char32_t cp = codepoint(name);
    return cp ? QString::fromUcs4(&cp, 1) : QString();
}

QString iconName(QStringView name) {
    const Entry* entry = find(name);
    return entry ? fromView(entry->material) : QString();
}

QStringList names() {
    QStringList out;
    out.reserve(static_cast<qsizetype>(kTable.size()));
    for (const Entry& e : kTable) out << fromView(e.name);
    return out;
}

QString fontFamily() { return QStringLiteral("Material Icons"); }

QString fontFile() {
    return QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

bool ensureFontLoaded() {
    if (QFontDatabase::families().contains(fontFamily())) return true;
    return QFontDatabase::addApplicationFont(fontFile()) >= 0;
}

}  // namespace quenby::Symbols
