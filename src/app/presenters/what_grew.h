#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>

#include "core/changes.h"

namespace marrowfen::WhatGrew {

// The line over the growth rows, comparing the baseline scan's free space with the newest's:
// "Free space dropped by 2 GB, from 50 GB to 48 GB." when it fell, else "Free space grew by
// ..." (an unchanged figure grows by zero bytes).
QString freeChange(int64_t before, int64_t after, const QLocale& locale = QLocale());

// What fills the section under its header, after the free-space line.
enum class Body { noBaseline, unavailable, nothingGrew, rows };
// An unreadable baseline wins over rows a previous recompute left.
Body body(bool hasBaseline, bool baselineUnavailable, int growthCount);
// The placeholder of a body without rows; empty for `rows`.
QString placeholder(Body body);
// The free-space line shows only with a baseline whose free space is known and a snapshot.
bool showsFreeChange(bool hasBaseline, bool hasBaselineFree, bool hasSnapshot);

// The baseline picker shows with a chosen baseline and at least two scans to choose from.
bool showsPicker(int historyCount, bool hasBaseline);
// The picker's label and each of its items: "In the last 24 hours", the span from `entry` to
// the newest scan `latest`.
QString pickerTitle(const QDateTime& entry, const QDateTime& latest);

// Rows shown: all of them while expanded, else at most five.
constexpr int collapsedRows = 5;
int visibleRows(int count, bool showAll);
// The expand button shows at six entries or more: "Show all 8", then "Show less".
bool showsExpandButton(int count);
QString expandTitle(int count, bool showAll);

// One growth row: the item's name, where it is ("~/Videos", with " · new" for an item the
// baseline lacked), its growth as "+2.1 GB", and the folder a tap opens (the item itself for
// a folder, its parent folder for a file).
struct GrowthRow {
    QString title;
    QString subtitle;
    QString sizeText;
    QString folderToOpen;
};
GrowthRow growthRow(const Growth& growth, const std::string& home, const QLocale& locale = QLocale());

// The folder a tap on an item opens in the Folders tab.
QString folderToOpen(const std::string& path, bool isDirectory);

}  // namespace marrowfen::WhatGrew
