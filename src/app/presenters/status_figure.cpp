#include "app/presenters/status_figure.h"

#include <array>
#include <cstdint>

namespace marrowfen {

QString statusFigureText(qint64 freeBytes, const QLocale& locale) {
    if (freeBytes <= 0) return QStringLiteral("0M");
    // Gigabytes, the common case, go bare: the tooltip gives the full figure with its unit.
    static constexpr std::array<const char*, 5> kSuffix = {"M", "", "T", "P", "E"};
    const auto bytes = static_cast<uint64_t>(freeBytes);
    uint64_t unitSize = 1'000'000;
    size_t unit = 0;
    // Move up while the whole figure would round to 1000 or more (bytes >= 999.5 units).
    while (unit + 1 < kSuffix.size() && bytes >= unitSize * 999 + unitSize / 2) {
        unitSize *= 1000;
        ++unit;
    }
    const uint64_t tenthSize = unitSize / 10;
    const uint64_t tenths = bytes / tenthSize + (bytes % tenthSize >= tenthSize / 2 ? 1 : 0);
    QString number;
    if (tenths < 100) {
        number = QString::number(tenths / 10);
        if (tenths % 10 != 0) number += locale.decimalPoint() + QString::number(tenths % 10);
    } else {
        const uint64_t whole = bytes / unitSize + (bytes % unitSize >= unitSize / 2 ? 1 : 0);
        number = QString::number(whole);
    }
    return number + QLatin1String(kSuffix[unit]);
}

}  // namespace marrowfen
