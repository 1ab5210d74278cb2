#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace marrowfen::FooterText {

// The scope word of a snapshot: "entire disk" when its root (the root node's name, a full
// path) is the whole-disk root that a whole-disk scan walks ("/"), else "home folder".
QString scopeWord(const QString& snapshotRoot);

// The last-scan line: "Scanned just now · home folder", "Scanned 2 hours ago · entire disk":
// RelativeTime::string of the snapshot's date against `now` (the footer's 30-second tick),
// a middle dot between single spaces, and the scope word.
QString lastScanLine(const QDateTime& snapshotDate, const QDateTime& now, const QString& snapshotRoot);

// The last-scan line's tool tip: "12,345 files, scanned in 12 s" in en_US. The file count
// and the whole seconds of the scan (fraction dropped: 12.9 s is 12 s) are integers with the
// locale's grouping; a negative or not-a-number duration reads as 0.
QString lastScanHelp(int64_t fileCount, double durationSeconds, const QLocale& locale = QLocale());

}  // namespace marrowfen::FooterText
