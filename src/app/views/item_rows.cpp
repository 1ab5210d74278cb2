/*
 * Answers QML's questions about an item row and carries out the row's actions. The look, form,
 * menu and subtitle calls pass their arguments to the presenters and copy the answers into types
 * QML can read, keeping nothing between calls. Reveal and copy, whether asked through ItemRowRules
 * or Desktop, go through one shared actions pointer, so a replacement set with setActions() serves
 * both. Opening in the Folders tab and removal go to the AppModel instead.
 */
#include "app/views/item_rows.h"

#include <QQmlEngine>

#include "app/model/app_model.h"
#include "app/model/cleanup_runner.h"
#include "app/model/navigation.h"
#include "app/presenters/item_icons.h"
#include "app/presenters/item_row.h"
#include "app/presenters/large_files.h"
#include "app/views/format.h"
#include "platform/desktop/desktop_actions.h"

namespace marrowfen::Views {

namespace R = marrowfen::ItemRowRules;

QString ItemRowRules::revealTitle() const { return R::revealTitle(); }
QString ItemRowRules::largeFilesPlaceholder() const { return LargeFiles::placeholder(); }

RowLook ItemRowRules::look(bool pointerInside, bool forcedHover, bool busy, const QVariant& chevron) const {
    std::optional<bool> shows;
    // Three states must survive the trip from QML: undefined or null leaves `shows` empty, while
    // false gives an optional that holds false. A bare toBool() would merge the two.
    if (chevron.isValid() && !chevron.isNull()) shows = chevron.toBool();
    const R::Look l = R::look(pointerInside, forcedHover, busy, shows);
    RowLook out;
    out.hovered = l.hovered;
    out.stripShown = l.stripShown;
    out.spinner = l.spinner;
    out.stripOnHover = l.stripOnHover;
    out.sizeOpacity = l.sizeOpacity;
    out.chevronColumn = l.chevronColumn;
    out.chevronOpacity = l.chevronOpacity;
    return out;
}

RowForm ItemRowRules::form(const QString& symbol, const QString& title, bool isDirectory, bool deletes,
                           const QString& buttonTitle, bool hasButton) const {
    RowForm out;
    out.iconSymbol = symbol.isEmpty() ? ItemIcons::symbol(title, isDirectory) : symbol;
    out.removalSymbol = R::trashSymbol(deletes);
    out.removalHelp = R::trashHelp(deletes);
    out.showsCustomButton = R::showsCustomButton(buttonTitle, hasButton);
    return out;
}

QVariantList ItemRowRules::menu(marrowfen::TabEnum::Tab tab, bool canRemove, bool deletes) const {
    QVariantList entries;
    for (const R::MenuEntry& entry : R::menu(tab, canRemove, deletes)) {
        RowMenuEntry e;
        e.id = entry.id;
        e.title = entry.title;
        e.divider = entry.id == u"divider";
        entries.append(QVariant::fromValue(e));
    }
    return entries;
}

QString ItemRowRules::fileSubtitle(const QString& path, const QDateTime& modified, bool hasModified) const {
    // `modified` counts only under `hasModified`. The current time is taken at the call, so the
    // text does not age until QML asks again.
    return LargeFiles::subtitle(path, hasModified ? std::optional<QDateTime>(modified) : std::nullopt,
                                QDateTime::currentDateTime(), Format::instance()->home());
}

namespace {
// Shared by the whole process; null selects the standard actions below.
marrowfen::Desktop::DesktopActions* chosen = nullptr;

marrowfen::Desktop::DesktopActions& actions() {
    if (chosen) return *chosen;
    // Built by the first action that finds no replacement set, then kept until the program ends.
    static marrowfen::Desktop::FreedesktopActions standard;
    return standard;
}
}  // namespace

Desktop* Desktop::create(QQmlEngine*, QJSEngine*) { return new Desktop; }

void Desktop::setActions(marrowfen::Desktop::DesktopActions* actions) { chosen = actions; }

void Desktop::reveal(const QString& path) const { actions().reveal(path); }

void Desktop::copyPath(const QString& path) const { actions().copyText(Format::instance()->copiedPath(path)); }

void ItemRowRules::perform(const QString& id, AppModel* model, const QString& path, bool isDirectory,
                           const QString& name, qint64 size) const {
    // Revealing and copying need no model, so they are tested before the null check. The branches
    // after it dereference `model`, and a new action that uses the model belongs there too.
    if (id == u"reveal") {
        actions().reveal(path);
    } else if (id == u"copyPath") {
        actions().copyText(Format::instance()->copiedPath(path));
    } else if (!model) {
        return;
    } else if (id == u"showInFolders") {
        model->navigation()->showInFolders(R::foldersTarget(path, isDirectory));
    } else if (id == u"trash") {
        model->cleanups()->confirmRemoval(path, name, size);
    }
}

}  // namespace marrowfen::Views
