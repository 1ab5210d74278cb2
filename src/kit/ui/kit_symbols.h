#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenby {

// The symbol table for QML: `KitSymbols.glyph("close")` in `KitSymbols.font(13, Font.Medium)`
// or `font.family: KitSymbols.family`.
class KitSymbols : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KitSymbols)
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    QString family() const;
    // The glyph of a symbol name; empty for a name the table does not hold.
    Q_INVOKABLE QString glyph(const QString& name) const;
    // The symbol font at `size` design points and `weight`.
    Q_INVOKABLE QFont font(qreal size, int weight = QFont::Normal) const;
};

}  // namespace quenby
