/*
 * Passes symbol lookups on to the shared symbol table and builds fonts in its family, asking for
 * the font to be loaded first.
 */
#include "kit_symbols.h"

#include "app/presenters/symbols.h"
#include "kit/theme/theme.h"

namespace quenby {

QString KitSymbols::glyph(const QString& name) const {
    return marrowfen::Symbols::glyph(name);
}

QFont KitSymbols::font(qreal size, int weight) const {
    marrowfen::Symbols::ensureFontLoaded();
    QFont out(marrowfen::Symbols::fontFamily());
    out.setPointSizeF(pointSize(size));
    out.setWeight(static_cast<QFont::Weight>(weight));
    return out;
}

}  // namespace quenby
