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

namespace marrowfen {
class AppModel;
}

namespace marrowfen::Views {

// What a row shows at its trailing end (see marrowfen::ItemRowRules::Look).
struct RowLook {
    Q_GADGET
    QML_VALUE_TYPE(rowLook)
    Q_PROPERTY(bool hovered MEMBER hovered CONSTANT)
    Q_PROPERTY(bool stripShown MEMBER stripShown CONSTANT)
    Q_PROPERTY(bool spinner MEMBER spinner CONSTANT)
    Q_PROPERTY(bool stripOnHover MEMBER stripOnHover CONSTANT)
    Q_PROPERTY(double sizeOpacity MEMBER sizeOpacity CONSTANT)
    Q_PROPERTY(bool chevronColumn MEMBER chevronColumn CONSTANT)
    Q_PROPERTY(double chevronOpacity MEMBER chevronOpacity CONSTANT)
public:
    bool hovered = false;
    bool stripShown = false;
    bool spinner = false;
    bool stripOnHover = false;
    double sizeOpacity = 1;
    bool chevronColumn = false;
    double chevronOpacity = 0;
};

// A row's icon, its removal button and its own strip button, from what the row is.
struct RowForm {
    Q_GADGET
    QML_VALUE_TYPE(rowForm)
    Q_PROPERTY(QString iconSymbol MEMBER iconSymbol CONSTANT)
    Q_PROPERTY(QString removalSymbol MEMBER removalSymbol CONSTANT)
    Q_PROPERTY(QString removalHelp MEMBER removalHelp CONSTANT)
    Q_PROPERTY(bool showsCustomButton MEMBER showsCustomButton CONSTANT)
public:
    QString iconSymbol;         // the caller's symbol, else the one the name and kind give
    QString removalSymbol;      // the strip's trash button: moved to the Trash or deleted for good
    QString removalHelp;
    bool showsCustomButton = false;  // the caller's button has both a title and an action
};

// One entry of a row's context menu.
struct RowMenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(rowMenuEntry)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool divider MEMBER divider CONSTANT)
public:
    QString id;     // what perform() does with it
    QString title;
    bool divider = false;
};

// The item row's rules, as QML calls them (see ItemRowRules).
class ItemRowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString revealTitle READ revealTitle CONSTANT)
    // The Large files tab's line while it lists nothing.
    Q_PROPERTY(QString largeFilesPlaceholder READ largeFilesPlaceholder CONSTANT)
public:
    using QObject::QObject;
    QString revealTitle() const;
    QString largeFilesPlaceholder() const;

    // `chevron` is undefined (no column), false or true.
    Q_INVOKABLE marrowfen::Views::RowLook look(bool pointerInside, bool forcedHover, bool busy,
                                               const QVariant& chevron) const;
    // `symbol` is the caller's ("" for the one the title gives); `deletes` whether the model
    // removes the item for good (inside the Trash) rather than to the Trash.
    Q_INVOKABLE marrowfen::Views::RowForm form(const QString& symbol, const QString& title, bool isDirectory,
                                               bool deletes, const QString& buttonTitle, bool hasButton) const;
    // The context menu's entries, in order, as RowMenuEntry values.
    Q_INVOKABLE QVariantList menu(marrowfen::TabEnum::Tab tab, bool canRemove, bool deletes) const;

    // What a row's action `id` ("reveal", "showInFolders", "copyPath", "trash") does for the
    // item at `path`: reveal it in the file manager, open it (a file: its folder) in the Folders
    // tab, copy its path, or ask the model for its removal. An unknown id does nothing.
    Q_INVOKABLE void perform(const QString& id, marrowfen::AppModel* model, const QString& path, bool isDirectory,
                             const QString& name, qint64 size) const;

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
