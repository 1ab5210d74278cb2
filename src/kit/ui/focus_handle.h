#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenby {

// An item that takes the keyboard for a row or a header and is what screen readers see of it:
// a role, a name, a description, a value and states Qt Quick's own accessibility attachment has no
// words for (expandable and expanded, busy). `keyboardFocus` is true while it holds the focus
// it got from the keyboard (Tab, Shift+Tab, a shortcut), never from a click, so a ring drawn
// on it shows for keyboard users only. Accessible actions: press (`pressAction`) and show
// menu (`menuAction`).
class FocusHandle : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int accessibleRole READ accessibleRole WRITE setAccessibleRole NOTIFY accessibleChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool expandable READ expandable WRITE setExpandable NOTIFY accessibleChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY accessibleChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY accessibleChanged)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY accessibleChanged)
    Q_PROPERTY(bool keyboardFocus READ keyboardFocus NOTIFY keyboardFocusChanged)
public:
    explicit FocusHandle(QQuickItem* parent = nullptr);

    int accessibleRole() const { return role_; }
    void setAccessibleRole(int role);
    QString name() const { return name_; }
    void setName(const QString& name);
    QString description() const { return description_; }
    void setDescription(const QString& description);
    QString value() const { return value_; }
    void setValue(const QString& value);
    bool expandable() const { return expandable_; }
    void setExpandable(bool on);
    bool expanded() const { return expanded_; }
    void setExpanded(bool on);
    bool selected() const { return selected_; }
    void setSelected(bool on);
    bool busy() const { return busy_; }
    void setBusy(bool on);
    bool keyboardFocus() const { return keyboardFocus_; }

    // The state as screen readers read it.
    QAccessible::State accessibleState() const;

signals:
    void accessibleChanged();
    void nameChanged();
    void descriptionChanged();
    void valueChanged();
    void keyboardFocusChanged();
    void pressAction();
    void menuAction();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setKeyboardFocus(bool on);
    void notifyState(QAccessible::State changed);

    int role_ = QAccessible::ListItem;
    QString name_;
    QString description_;
    QString value_;
    bool expandable_ = false;
    bool expanded_ = false;
    bool selected_ = false;
    bool busy_ = false;
    bool keyboardFocus_ = false;
};

}  // namespace quenby
