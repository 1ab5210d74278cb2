/*
 * Maps symbol names to characters of the icon font and makes that font available to the process.
 * Lookups go through one binary search over a table fixed at compile time, and an unknown name
 * ends as an empty string rather than an error. Glyphs draw as intended only in the family named
 * here, so ensureFontLoaded belongs before the first use of the font.
 */
#include "kit/ui/symbols.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <string_view>

namespace quenby::Symbols {

namespace {

struct Entry {
    std::string_view name;  // the Material icon's own name, as views and the catalogues write it
    char32_t codepoint;
};

// Sorted by name for the binary search below.
constexpr std::array kTable = std::to_array<Entry>({
    {"apps", 0xe5c3},
    {"archive", 0xe149},
    {"arrow_circle_down", 0xf181},
    {"call_split", 0xe0b6},
    {"chat_bubble", 0xe0ca},
    {"check_circle", 0xe86c},
    {"chevron_left", 0xe5cb},
    {"chevron_right", 0xe5cc},
    {"close", 0xe5cd},
    {"construction", 0xea3c},
    {"delete", 0xe872},
    {"delete_forever", 0xe92b},
    {"devices", 0xe1b1},
    {"dns", 0xe875},
    {"eco", 0xea35},
    {"expand_more", 0xe5cf},
    {"explore", 0xe87a},
    {"folder", 0xe2c7},
    {"folder_zip", 0xeb2c},
    {"graphic_eq", 0xe1b8},
    {"image", 0xe3f4},
    {"insert_drive_file", 0xe24d},
    {"inventory_2", 0xe1a1},
    {"layers", 0xe53b},
    {"library_music", 0xe030},
    {"lock", 0xe897},
    {"manage_search", 0xf02f},
    {"movie", 0xe02c},
    {"notifications", 0xe7f4},
    {"phone_iphone", 0xe325},
    {"photo_library", 0xe413},
    {"psychology", 0xea4a},
    {"refresh", 0xe5d5},
    {"search", 0xe8b6},
    {"settings", 0xe8b8},
    {"settings_backup_restore", 0xe8ba},
    {"snippet_folder", 0xf1c7},
    {"sports_bar", 0xf1f3},
    {"storage", 0xe1db},
    {"view_in_ar", 0xe9fe},
    {"warning", 0xe002},
});

// An entry added out of order stops the build instead of making lookups miss. The check covers
// order only: equal neighbours pass, and the search would return the first.
static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

const Entry* find(QStringView name) {
    // The UTF-8 bytes must stay in this local, because `wanted` only points into them.
    const QByteArray key = name.toUtf8();
    const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), wanted,
                                     [](const Entry& e, std::string_view n) { return e.name < n; });
    // The search yields the first name not less than the wanted one, so equality still has to be
    // tested: "clos" lands on "close" and gives null, and a name after "warning" lands on the end.
    return it != kTable.end() && it->name == wanted ? &*it : nullptr;
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

char32_t codepoint(QStringView name) {
    const Entry* entry = find(name);
    // Zero can stand for "not found" because no table entry uses it.
    return entry ? entry->codepoint : 0;
}

QString glyph(QStringView name) {
    const char32_t cp = codepoint(name);
    return cp ? QString::fromUcs4(&cp, 1) : QString();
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
    // Asked again for every symbol font a view makes: once the family is there, it stays.
    static bool loaded = false;
    // An already installed family is used before the file is tried. addApplicationFont returns -1
    // on failure, which leaves `loaded` false, so the next call tries again.
    if (!loaded)
        loaded = QFontDatabase::families().contains(fontFamily()) || QFontDatabase::addApplicationFont(fontFile()) >= 0;
    return loaded;
}

}  // namespace quenby::Symbols
