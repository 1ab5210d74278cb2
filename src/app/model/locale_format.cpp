#include "app/model/locale_format.h"

namespace marrowfen {

NumberLocale numberLocale(const QLocale& locale) {
    NumberLocale out;
    out.decimalSeparator = locale.decimalPoint().toStdString();
    out.groupingSeparator = (locale.numberOptions() & QLocale::OmitGroupSeparator) ? std::string()
                                                                                     : locale.groupSeparator().toStdString();
    out.minusSign = locale.negativeSign().toStdString();
    out.groupingSize = 3;
    return out;
}

QString formatBytes(qint64 bytes, const QLocale& locale) {
    return QString::fromStdString(ByteFormat::string(bytes, numberLocale(locale)));
}

}  // namespace marrowfen
