/*
 * Builds the subtitle of a large file's row from its parent folder and age, and the empty list's
 * text from the minimum node size.
 */
#include "app/presenters/large_files.h"

#include <QCoreApplication>

#include "app/model/locale_format.h"
#include "app/model/node_size.h"
#include "app/presenters/relative_time.h"
#include "core/paths.h"

namespace marrowfen::LargeFiles {

QString subtitle(const QString& path, const std::optional<QDateTime>& modified, const QDateTime& now,
                 const QString& home) {
    QString parent;
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/data/a.iso" gives "/data" and "/a.iso" gives "/", where cutting at the slash would leave
    // nothing. Without a slash the parent stays empty.
    if (slash > 0) parent = path.left(slash);
    else if (slash == 0) parent = QStringLiteral("/");
    const QString folder = QString::fromStdString(Paths::display(parent.toStdString(), home.toStdString()));
    if (!modified) return folder;
    return folder + QStringLiteral(" · ") + RelativeTime::string(*modified, now);
}

QString placeholder() {
    return QCoreApplication::translate("LargeFilesTab", "No files over %1.").arg(formatBytes(NodeSize::minimum));
}

}  // namespace marrowfen::LargeFiles
