#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace marrowfen::LargeFiles {

// A Large files row's subtitle: the file's folder in display form against `home` ("~" for the
// home folder itself), then " · " and the relative time of `modified` against `now` when the
// file has a modification date.
QString subtitle(const QString& path, const std::optional<QDateTime>& modified, const QDateTime& now,
                 const QString& home);

// The amount under which the scan keeps no separate node: the placeholder's and the Folders
// tab's small-items figure.
inline constexpr qint64 smallItemBytes = 20'000'000;

}  // namespace marrowfen::LargeFiles
