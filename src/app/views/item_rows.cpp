#include "app/views/item_rows.h"

#include <QQmlEngine>

#include "app/presenters/item_icons.h"
#include "app/presenters/item_row.h"
#include "app/presenters/large_files.h"
#include "app/views/format.h"
#include "platform/desktop/desktop_actions.h"

namespace marrowfen::Views {

namespace R = marrowfen::ItemRowRules;

QString ItemRowRules::revealTitle() const { return R::revealTitle(); }
QString ItemRowRules::deletionNote() const { return R::deletionNote(); }
QString ItemRowRules::largeFilesPlaceholder() const { return LargeFiles::placeholder(); }

QVariantMap ItemRowRules::look(bool pointerInside, bool forcedHover, bool busy, const QVariant& chevron) const {
    std::optional<bool> shows;
    if (chevron.isValid() && !chevron.isNull()) shows = chevron.toBool();
    const R::Look l = R::look(pointerInside, forcedHover, busy, shows);
    return {
        {QStringLiteral("hovered"), l.hovered},
        {QStringLiteral("stripShown"), l.stripShown},
        {QStringLiteral("spinner"), l.spinner},
        {QStringLiteral("stripOnHover"), l.stripOnHover},
        {QStringLiteral("sizeOpacity"), l.sizeOpacity},
        {QStringLiteral("chevronColumn"), l.chevronColumn},
        {QStringLiteral("chevronOpacity"), l.chevronOpacity},
    };
}

QString ItemRowRules::iconSymbol(const QString& symbol, const QString& title, bool isDirectory) const {
    return symbol.isEmpty() ? ItemIcons::symbol(title, isDirectory) : symbol;
}

bool ItemRowRules::showsCustomButton(const QString& title, bool hasAction) const {
    return R::showsCustomButton(title, hasAction);
}
bool ItemRowRules::insideTrash(const QString& path, const QString& trashFolder) const {
    return R::insideTrash(path, trashFolder);
}
QString ItemRowRules::trashSymbol(bool inside) const { return R::trashSymbol(inside); }
QString ItemRowRules::trashHelp(bool inside) const { return R::trashHelp(inside); }
QString ItemRowRules::trashMenuTitle(bool inside) const { return R::trashMenuTitle(inside); }
QVariantList ItemRowRules::menu(marrowfen::TabEnum::Tab tab, bool canTrash, bool inside) const {
    QVariantList entries;
    for (const R::MenuEntry& entry : R::menu(tab, canTrash, inside))
        entries.append(QVariantMap{{QStringLiteral("id"), entry.id}, {QStringLiteral("title"), entry.title}});
    return entries;
}

bool ItemRowRules::offersShowInFolders(marrowfen::TabEnum::Tab tab) const { return R::offersShowInFolders(tab); }
QString ItemRowRules::foldersTarget(const QString& path, bool isDirectory) const {
    return R::foldersTarget(path, isDirectory);
}

QString ItemRowRules::fileSubtitle(const QString& path, const QDateTime& modified, bool hasModified) const {
    return LargeFiles::subtitle(path, hasModified ? std::optional<QDateTime>(modified) : std::nullopt,
                                QDateTime::currentDateTime(), Format::instance()->home());
}

namespace {
marrowfen::Desktop::DesktopActions* chosen = nullptr;

marrowfen::Desktop::DesktopActions& actions() {
    if (chosen) return *chosen;
    static marrowfen::Desktop::FreedesktopActions standard;
    return standard;
}
}  // namespace

Desktop* Desktop::create(QQmlEngine*, QJSEngine*) { return new Desktop; }

void Desktop::setActions(marrowfen::Desktop::DesktopActions* actions) { chosen = actions; }

void Desktop::reveal(const QString& path) const { actions().reveal(path); }

void Desktop::copyPath(const QString& path) const { actions().copyText(Format::instance()->copiedPath(path)); }

}  // namespace marrowfen::Views
