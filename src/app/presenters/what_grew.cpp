/*
 * Supplies the texts and display choices for a section that shows what grew between two scans.
 * Each function works from its arguments alone and keeps no state. body picks what fills the
 * section and placeholder words the cases without rows; growthRow prepares one item and uses
 * folderToOpen for its tap target. visibleRows and showsExpandButton share collapsedRows, so the
 * button appears exactly when collapsing hides rows.
 */
#include "app/presenters/what_grew.h"

#include <algorithm>

#include "app/model/locale_format.h"
#include "app/presenters/relative_time.h"
#include "core/paths.h"
#include "core/saturating.h"

namespace marrowfen::WhatGrew {

QString freeChange(int64_t before, int64_t after, const QLocale& locale) {
    const QString range = QStringLiteral(", from ") + formatBytes(before, locale) + QStringLiteral(" to ") +
                          formatBytes(after, locale) + QStringLiteral(".");
    // The smaller figure is taken from the larger in both branches, so the amount reads as
    // positive and the verb carries the direction.
    if (after < before)
        return QStringLiteral("Free space dropped by ") + formatBytes(detail::saturatingSub(before, after), locale) +
               range;
    return QStringLiteral("Free space grew by ") + formatBytes(detail::saturatingSub(after, before), locale) + range;
}

// The order of the tests matters: without a baseline the other two arguments are ignored, and the
// growth count matters only once the baseline is readable.
Body body(bool hasBaseline, bool baselineUnavailable, int growthCount) {
    if (!hasBaseline) return Body::noBaseline;
    if (baselineUnavailable) return Body::unavailable;
    return growthCount == 0 ? Body::nothingGrew : Body::rows;
}

QString placeholder(Body body) {
    switch (body) {
    case Body::noBaseline: return QStringLiteral("After the next scan, this shows where new space went.");
    case Body::unavailable: return QStringLiteral("The earlier scan couldn't be read. Pick another one above.");
    case Body::nothingGrew: return QStringLiteral("Nothing grew by more than 100 MB.");
    case Body::rows: break;
    }
    return {};
}

bool showsFreeChange(bool hasBaseline, bool hasBaselineFree, bool hasSnapshot) {
    return hasBaseline && hasBaselineFree && hasSnapshot;
}

bool showsPicker(int historyCount, bool hasBaseline) { return hasBaseline && historyCount >= 2; }

QString pickerTitle(const QDateTime& entry, const QDateTime& latest) {
    // msecsTo counts from `entry` forward to `latest`, so an older entry gives a positive span;
    // one day apart gives 86400 seconds.
    return QStringLiteral("In ") + RelativeTime::span(static_cast<double>(entry.msecsTo(latest)) / 1000.0);
}

// Collapsed, 8 entries show 5 and 3 entries show 3.
int visibleRows(int count, bool showAll) { return showAll ? count : std::min(count, collapsedRows); }

bool showsExpandButton(int count) { return count > collapsedRows; }

QString expandTitle(int count, bool showAll) {
    return showAll ? QStringLiteral("Show less") : QStringLiteral("Show all %1").arg(count);
}

QString folderToOpen(const std::string& path, bool isDirectory) {
    return QString::fromStdString(isDirectory ? path : Paths::parent(path));
}

GrowthRow growthRow(const Growth& growth, const std::string& home, const QLocale& locale) {
    GrowthRow row;
    row.title = QString::fromStdString(Paths::lastComponent(growth.path));
    row.subtitle = QString::fromStdString(Paths::display(growth.path, home));
    // The marker is appended after the path is shortened for display, so it never becomes part of
    // a path.
    if (growth.isNew) row.subtitle += QStringLiteral(" · new");
    row.sizeText = QStringLiteral("+") + formatBytes(growth.delta, locale);
    row.folderToOpen = folderToOpen(growth.path, growth.isDirectory);
    return row;
}

}  // namespace marrowfen::WhatGrew
