#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/model/tab.h"

class QQmlEngine;
class QJSEngine;

namespace marrowfen::Desktop {
class DesktopActions;
}

namespace marrowfen::Views {

// The item row's rules, as QML calls them (see ItemRowRules).
class ItemRowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString revealTitle READ revealTitle CONSTANT)
    Q_PROPERTY(QString deletionNote READ deletionNote CONSTANT)
    // The Large files tab's line while it lists nothing.
    Q_PROPERTY(QString largeFilesPlaceholder READ largeFilesPlaceholder CONSTANT)
public:
    using QObject::QObject;
    QString revealTitle() const;
    QString deletionNote() const;
    QString largeFilesPlaceholder() const;

    // {hovered, stripShown, spinner, stripOnHover, sizeOpacity, chevronColumn, chevronOpacity};
    // `chevron` is undefined (no column), false or true.
    Q_INVOKABLE QVariantMap look(bool pointerInside, bool forcedHover, bool busy, const QVariant& chevron) const;
    // The row's icon: `symbol` when set, else the one the item's name and kind give.
    Q_INVOKABLE QString iconSymbol(const QString& symbol, const QString& title, bool isDirectory) const;
    Q_INVOKABLE bool showsCustomButton(const QString& title, bool hasAction) const;
    Q_INVOKABLE bool insideTrash(const QString& path, const QString& trashFolder) const;
    Q_INVOKABLE QString trashSymbol(bool inside) const;
    Q_INVOKABLE QString trashHelp(bool inside) const;
    Q_INVOKABLE QString trashMenuTitle(bool inside) const;
    // The context menu's entries, each {id, title}.
    Q_INVOKABLE QVariantList menu(marrowfen::TabEnum::Tab tab, bool canTrash, bool inside) const;
    Q_INVOKABLE bool offersShowInFolders(marrowfen::TabEnum::Tab tab) const;
    Q_INVOKABLE QString foldersTarget(const QString& path, bool isDirectory) const;

    // A Large files row's subtitle: the file's folder as shown, then " · " and how long ago it
    // changed when that is known.
    Q_INVOKABLE QString fileSubtitle(const QString& path, const QDateTime& modified, bool hasModified) const;
};

// The desktop as the rows reach it: reveal in the file manager and copy a path.
class Desktop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static Desktop* create(QQmlEngine*, QJSEngine*);

    // The actions every row uses; the session bus's file manager and the application's
    // clipboard unless a test or the gallery sets others (null restores those). The object is
    // not owned and must outlive its use.
    static void setActions(marrowfen::Desktop::DesktopActions* actions);

    Q_INVOKABLE void reveal(const QString& path) const;
    // Puts the path's logical form on the clipboard.
    Q_INVOKABLE void copyPath(const QString& path) const;
};

}  // namespace marrowfen::Views
