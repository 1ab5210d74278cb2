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

// The empty list's line: "No files over 20 MB." (the scan's minimum node size).
QString placeholder();

}  // namespace marrowfen::LargeFiles
