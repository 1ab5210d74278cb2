/*
 * Holds the display rules of an item row as functions of their arguments, with no state between
 * calls. The hover, busy and chevron inputs become one look, the Trash flag picks the wording and
 * symbol of the removal action, and the menu is put together from the same title functions the
 * buttons use.
 */
#include "app/presenters/item_row.h"

#include <QCoreApplication>

namespace marrowfen::ItemRowRules {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("ItemRow", text); }
}  // namespace

Look look(bool pointerInside, bool forcedHover, bool busy, std::optional<bool> chevron) {
    Look result;
    result.hovered = pointerInside || forcedHover;
    result.stripShown = result.hovered || busy;
    result.spinner = busy;
    result.stripOnHover = result.hovered;
    // The strip takes the place of the size text and the chevron, so both turn transparent while
    // it shows. A busy row without the pointer thus has size opacity 0 and hovered false.
    result.sizeOpacity = result.stripShown ? 0 : 1;
    // The column depends on whether a value is given, not on the value: false still reserves the
    // space, with opacity 0.
    result.chevronColumn = chevron.has_value();
    result.chevronOpacity = chevron.value_or(false) && !result.stripShown ? 1 : 0;
    return result;
}

bool showsCustomButton(const QString& title, bool hasAction) { return !title.isEmpty() && hasAction; }

QString trashSymbol(bool inside) { return inside ? QStringLiteral("delete_forever") : QStringLiteral("delete"); }

QString trashHelp(bool inside) { return inside ? tr("Delete permanently…") : tr("Move to Trash…"); }

QString trashMenuTitle(bool inside) { return inside ? tr("Delete Permanently…") : tr("Move to Trash…"); }

QString revealTitle() { return tr("Show in File Manager"); }

bool offersShowInFolders(Tab tab) { return tab != Tab::folders; }

QString foldersTarget(const QString& path, bool isDirectory) {
    if (isDirectory) return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a slash there is no parent to cut out, so the path comes back as it is.
    // "/home/a/b.txt" has its last slash at 7 and gives "/home/a".
    if (slash < 0) return path;
    // A file directly under "/" opens the root itself.
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

std::vector<MenuEntry> menu(Tab tab, bool canTrash, bool inside) {
    std::vector<MenuEntry> entries{{QStringLiteral("reveal"), revealTitle()}};
    if (offersShowInFolders(tab)) entries.push_back({QStringLiteral("showInFolders"), tr("Show in Folders")});
    entries.push_back({QStringLiteral("copyPath"), tr("Copy Path")});
    if (canTrash) {
        // The divider is added together with the trash entry, so a menu without removal doesn't
        // end in a stray line.
        entries.push_back({QStringLiteral("divider"), QString()});
        entries.push_back({QStringLiteral("trash"), trashMenuTitle(inside)});
    }
    return entries;
}

}  // namespace marrowfen::ItemRowRules
