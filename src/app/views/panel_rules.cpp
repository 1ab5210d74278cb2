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

QVariantMap MainPageRules::blocks(bool hasSnapshot, bool scanning, bool loadingHistory, bool hasMessage) const {
    const MainPageBlocks b = mainPageBlocks(hasSnapshot, scanning, loadingHistory, hasMessage);
    return {
        {QStringLiteral("loadingHistory"), b.loadingHistory},
        {QStringLiteral("welcome"), b.welcome},     {QStringLiteral("summary"), b.summary},
        {QStringLiteral("firstScan"), b.firstScan}, {QStringLiteral("tabBar"), b.tabBar},
        {QStringLiteral("banner"), b.banner},       {QStringLiteral("footer"), b.footer},
    };
}

QVariantList MainPageRules::tabs() const {
    QVariantList list;
    for (Tab tab : Tabs::all) {
        const std::string_view title = Tabs::title(tab);
        list.append(QVariantMap{{QStringLiteral("tab"), int(tab)},
                                {QStringLiteral("title"), QString::fromUtf8(title.data(), qsizetype(title.size()))}});
    }
    return list;
}

QVariantMap SummaryRules::summary(qint64 total, qint64 free, int level, qint64 warningThresholdGB) const {
    VolumeStatus volume;
    volume.total = total;
    volume.free = free;
    const SpaceSummary s = spaceSummary(volume, SpaceLevel(level), warningThresholdGB, QLocale());
    return {
        {QStringLiteral("number"), s.number},
        {QStringLiteral("unitLine"), s.unitLine},
        {QStringLiteral("capacity"), s.capacity},
        {QStringLiteral("usedFraction"), s.usedFraction},
        {QStringLiteral("tickFraction"), s.tickFraction},
        {QStringLiteral("tickHelp"), s.tickHelp},
        {QStringLiteral("showsWarning"), s.showsWarning},
        {QStringLiteral("warningText"), s.warningText},
        {QStringLiteral("token"), s.token},
    };
}

QString ProgressRules::title(bool hasFraction, double fraction) const {
    return ScanProgressText::title(hasFraction ? std::optional<double>(fraction) : std::nullopt);
}

QString ProgressRules::detail(bool hasProgress, qint64 files, const QVariant& secondsLeft) const {
    std::optional<double> left;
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
    return marrowfen::middleTruncated(text, font, width, maxLines);
}

QString TextRules::noteRichText(const QString& note) const {
    return marrowfen::noteRichText(marrowfen::visibleName(note));
}

QString TextRules::visibleName(const QString& text) const { return marrowfen::visibleName(text); }

}  // namespace marrowfen::Views
