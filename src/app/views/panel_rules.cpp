/*
 * Adapts QML calls to the presenters behind the main page, space summary, scan progress, footer
 * and text helpers. Flags paired with numbers, and possibly undefined QML values, become optionals
 * on the way in; presenter results are copied into forms or returned as strings. Where a presenter
 * takes a locale, it gets the default QLocale at the time of the call.
 */
#include "app/views/panel_rules.h"

#include <QLocale>

#include <cmath>
#include <optional>

#include "app/model/space_level.h"
#include "app/model/tab.h"
#include "app/presenters/footer_text.h"
#include "app/presenters/main_page.h"
#include "app/presenters/middle_truncation.h"
#include "app/presenters/note_text.h"
#include "app/presenters/scan_progress_text.h"
#include "app/presenters/space_summary.h"
#include "app/presenters/visible_names.h"

namespace marrowfen::Views {

MainPageForm MainPageRules::blocks(bool hasSnapshot, bool scanning, bool loadingHistory, bool hasMessage) const {
    const MainPageBlocks b = mainPageBlocks(hasSnapshot, scanning, loadingHistory, hasMessage);
    MainPageForm out;
    out.loadingHistory = b.loadingHistory;
    out.welcome = b.welcome;
    out.summary = b.summary;
    out.firstScan = b.firstScan;
    out.tabBar = b.tabBar;
    out.banner = b.banner;
    out.footer = b.footer;
    return out;
}

QVariantList MainPageRules::tabs() const {
    QVariantList list;
    for (Tab tab : Tabs::all) {
        const std::string_view title = Tabs::title(tab);
        // The tab travels as a plain int, the same number as QML's `Tab` values. The title is a
        // string_view, which need not end in a null character, so its length is passed along.
        list.append(QVariantMap{{QStringLiteral("tab"), int(tab)},
                                {QStringLiteral("title"), QString::fromUtf8(title.data(), qsizetype(title.size()))}});
    }
    return list;
}

SpaceSummaryForm SummaryRules::summary(qint64 total, qint64 free, int level, qint64 warningThresholdGB) const {
    VolumeStatus volume;
    volume.total = total;
    volume.free = free;
    // The cast does not check `level`: callers must send one of the SpaceLevel numbers, such as 2
    // for Critical.
    const SpaceSummary s = spaceSummary(volume, SpaceLevel(level), warningThresholdGB, QLocale());
    SpaceSummaryForm out;
    out.number = s.number;
    out.unitLine = s.unitLine;
    out.capacity = s.capacity;
    out.usedFraction = s.usedFraction;
    out.tickFraction = s.tickFraction;
    out.tickHelp = s.tickHelp;
    out.showsWarning = s.showsWarning;
    out.warningText = s.warningText;
    out.token = s.token;
    return out;
}

QString ProgressRules::title(bool hasFraction, double fraction) const {
    return ScanProgressText::title(hasFraction ? std::optional<double>(fraction) : std::nullopt);
}

QString ProgressRules::detail(bool hasProgress, qint64 files, const QVariant& secondsLeft) const {
    std::optional<double> left;
    // Undefined, null and anything that does not convert to a number leave the estimate unknown. A
    // real 0 is kept as 0 seconds left, so zero and unknown stay distinct.
    if (secondsLeft.isValid() && !secondsLeft.isNull()) {
        bool ok = false;
        const double value = secondsLeft.toDouble(&ok);
        if (ok) left = value;
    }
    return ScanProgressText::detail(hasProgress ? std::optional<int64_t>(files) : std::nullopt, left, QLocale());
}

QString FooterRules::lastScanLine(const QDateTime& snapshotDate, const QDateTime& now,
                                  const QString& snapshotRoot) const {
    return FooterText::lastScanLine(snapshotDate, now, snapshotRoot);
}

QString FooterRules::lastScanHelp(qint64 fileCount, double durationSeconds) const {
    return FooterText::lastScanHelp(fileCount, durationSeconds, QLocale());
}

QString TextRules::middleTruncated(const QString& text, const QFont& font, double width, int maxLines) const {
    // The namespace qualifier is required here and in the two methods below: the member of the
    // same name hides the free function, so an unqualified call would recurse into the member.
    return marrowfen::middleTruncated(text, font, width, maxLines);
}

QString TextRules::noteRichText(const QString& note) const {
    // visibleName() runs first, on the plain note, so it never sees the markup that noteRichText()
    // produces.
    return marrowfen::noteRichText(marrowfen::visibleName(note));
}

QString TextRules::visibleName(const QString& text) const { return marrowfen::visibleName(text); }

}  // namespace marrowfen::Views
