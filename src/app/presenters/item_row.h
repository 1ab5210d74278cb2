#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/model/tab.h"

namespace marrowfen::ItemRowRules {

// What a row shows at its trailing end, from the pointer, the forced hover look, whether a
// clean-up of its item runs and its chevron (none: no column; false: an invisible column that
// keeps the size texts of neighbouring rows lined up; true: a visible chevron).
struct Look {
    bool hovered = false;          // the hover fill
    bool stripShown = false;       // the action strip over the trailing end
    bool spinner = false;          // the strip holds only a spinner
    bool stripOnHover = false;     // the strip's colour is the hover fill, else the card's
    double sizeOpacity = 1;
    bool chevronColumn = false;
    double chevronOpacity = 0;

    bool operator==(const Look&) const = default;
};

Look look(bool pointerInside, bool forcedHover, bool busy, std::optional<bool> chevron);

// The caller's strip button shows only when it has both a title and an action.
bool showsCustomButton(const QString& title, bool hasAction);

// The strip's trash button and the menu's last item, for an item inside the Trash (deleted for
// good) or elsewhere (moved to the Trash); the model says which (CleanupRunner::removalKind).
QString trashSymbol(bool insideTrash);
QString trashHelp(bool insideTrash);
QString trashMenuTitle(bool insideTrash);

// "Show in File Manager": the reveal button's help and the menu's first item.
QString revealTitle();

// "Show in Folders" is offered everywhere but on the Folders tab itself; it opens the folder,
// or a file's parent folder.
bool offersShowInFolders(Tab tab);
QString foldersTarget(const QString& path, bool isDirectory);

// The context menu, in order: each entry's id ("reveal", "showInFolders", "copyPath",
// "divider", "trash") and title.
struct MenuEntry {
    QString id;
    QString title;
    bool operator==(const MenuEntry&) const = default;
};
std::vector<MenuEntry> menu(Tab tab, bool canTrash, bool insideTrash);

}  // namespace marrowfen::ItemRowRules
