/*
 * Copies a Qt locale's number symbols into the core formatter's UTF-8 form, then has
 * ByteFormat::string lay out a byte count with them.
 */
#include "app/model/locale_format.h"

namespace marrowfen {

NumberLocale numberLocale(const QLocale& locale) {
    NumberLocale out;
    out.decimalSeparator = locale.decimalPoint().toStdString();
    // An empty separator stands for no grouping, and the probe of 1000 below is then skipped.
    out.groupingSeparator = (locale.numberOptions() & QLocale::OmitGroupSeparator) ? std::string()
                                                                                     : locale.groupSeparator().toStdString();
    out.minusSign = locale.negativeSign().toStdString();
    out.groupingSize = 3;
    // toUcs4 joins surrogate pairs, so a zero digit beyond U+FFFF stays one code point.
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    if (!zero.isEmpty()) out.zeroDigit = static_cast<char32_t>(zero.front());
    // Qt keeps the minimum grouping digits private; its own text for 1000 shows them.
    if (!out.groupingSeparator.empty() && !locale.toString(qlonglong(1000)).contains(locale.groupSeparator()))
        out.minimumGroupingDigits = 2;
    return out;
}

QString formatBytes(qint64 bytes, const QLocale& locale) {
    return QString::fromStdString(ByteFormat::string(bytes, numberLocale(locale)));
}

}  // namespace marrowfen
