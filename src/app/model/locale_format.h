#pragma once

#include <QLocale>
#include <QString>

#include "core/byte_format.h"

namespace marrowfen {

// The number symbols of a Qt locale, for the core's byte formatter.
NumberLocale numberLocale(const QLocale& locale = QLocale());

// ByteFormat::string with the current locale, as every user-visible byte figure is shown.
QString formatBytes(qint64 bytes, const QLocale& locale = QLocale());

}  // namespace marrowfen
