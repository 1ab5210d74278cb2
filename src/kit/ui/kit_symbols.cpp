/*
 * Forwards QML's symbol lookups to Symbols and builds fonts in its family.
 */
#include "kit_symbols.h"

#include "kit/theme/theme.h"
#include "kit/ui/symbols.h"

namespace quenby {

QString KitSymbols::family() const { return Symbols::fontFamily(); }

QString KitSymbols::glyph(const QString& name) const { return Symbols::glyph(name); }

QFont KitSymbols::font(qreal size, int weight) const {
    // Loading comes first so that the family name below can resolve.
    Symbols::ensureFontLoaded();
    QFont out(Symbols::fontFamily());
    // A size of 13 design points becomes 9.75 Qt points.
    out.setPointSizeF(pointSize(size));
    out.setWeight(static_cast<QFont::Weight>(weight));
    return out;
}

}  // namespace quenby
