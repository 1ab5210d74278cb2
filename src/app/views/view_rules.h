#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marrowfen::Views {

// The presenters' geometry rules, as QML calls them.

// The logo's four capsules placed into a width-by-height rectangle at the origin, in drawing
// order, each as {x, y, width, height, radius, ceiling}.
class LogoGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList parts(double width, double height) const;
};

// The usage bar's filled width.
class UsageBarGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double fillWidth(double fraction, double width, double height) const;
};

}  // namespace marrowfen::Views
