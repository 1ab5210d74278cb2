#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace marrowfen {

// The short free-space figure the tray icon draws in place of the logo: at most four
// characters, so it stays legible in a 16-pixel square. Gigabytes are bare ("45", "9.8");
// other magnitudes carry a one-letter unit ("850M", "1.2T", "12T", "3.4P", "9.2E"). Below 10 of a
// unit the figure keeps one fraction digit, a zero fraction dropped ("5", not "5.0"); from 10
// on it is whole. Decimal units as every other byte figure, rounded half up; a figure that
// rounds to 1000 moves to the next unit ("1T", never "1000"). Nothing free, or a negative
// reading, shows "0M". The decimal separator is the locale's; digits are ASCII.
QString statusFigureText(qint64 freeBytes, const QLocale& locale = QLocale());

}  // namespace marrowfen
