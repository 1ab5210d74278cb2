#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <vector>

#include "platform/desktop/status_notifier_types.h"

namespace marrowfen::Desktop {

// One entry of a flat menu; an empty label is a separator.
struct MenuEntry {
    int id = 0;  // 1 or more: 0 is the menu itself
    QString label;
};

// A flat menu served over com.canonical.dbusmenu, for a tray host to draw as its own. The
// entries never change, so the layout keeps revision 1. A click on an entry is `chosen`.
class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    static constexpr uint revision = 1;

    explicit DBusMenu(std::vector<MenuEntry> entries, QObject* parent = nullptr);

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The properties of entry `id` (0: the menu), restricted to `names` unless that is empty.
    QVariantMap properties(int id, const QStringList& names = {}) const;

public slots:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                marrowfen::Desktop::MenuLayoutNode& layout);
    Q_SCRIPTABLE marrowfen::Desktop::MenuItemPropertiesList GetGroupProperties(const QList<int>& ids,
                                                                               const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const marrowfen::Desktop::MenuEvents& events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const marrowfen::Desktop::MenuItemPropertiesList& updated,
                                             const marrowfen::Desktop::MenuItemKeysList& removed);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

    void chosen(int id);

private:
    bool known(int id) const;
    bool handle(int id, const QString& eventId);

    std::vector<MenuEntry> entries_;
};

}  // namespace marrowfen::Desktop
