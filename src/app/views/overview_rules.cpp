#include "app/views/overview_rules.h"

#include <set>

#include "app/model/derived_lists.h"
#include "app/model/list_models.h"
#include "app/model/value_types.h"
#include "app/presenters/overview_cards.h"
#include "app/presenters/what_grew.h"
#include "app/views/format.h"

namespace marrowfen::Views {

namespace {

std::string home() { return Format::instance()->home().toStdString(); }

std::set<std::string> idSet(const QStringList& ids) {
    std::set<std::string> out;
    for (const QString& id : ids) out.insert(id.toStdString());
    return out;
}

QString kindName(SuggestionRows::Kind kind) {
    switch (kind) {
    case SuggestionRows::Kind::header: return QStringLiteral("header");
    case SuggestionRows::Kind::location: return QStringLiteral("location");
    case SuggestionRows::Kind::single: break;
    }
    return QStringLiteral("single");
}

QVariantMap cardMap(const OverviewCards::Card& card) {
    return {{QStringLiteral("headline"), card.headline},
            {QStringLiteral("detail"), card.detail},
            {QStringLiteral("isBusy"), card.isBusy},
            {QStringLiteral("busyText"), card.busyText}};
}

}  // namespace

QVariantMap OverviewRules::whatGrew(bool hasBaseline, bool baselineUnavailable, int growthCount, bool hasBaselineFree,
                                    bool hasSnapshot) const {
    const WhatGrew::Body body = WhatGrew::body(hasBaseline, baselineUnavailable, growthCount);
    return {{QStringLiteral("showsFreeChange"), WhatGrew::showsFreeChange(hasBaseline, hasBaselineFree, hasSnapshot)},
            {QStringLiteral("showsRows"), body == WhatGrew::Body::rows},
            {QStringLiteral("placeholder"), WhatGrew::placeholder(body)}};
}

QString OverviewRules::freeChange(qint64 before, qint64 after) const { return WhatGrew::freeChange(before, after); }

bool OverviewRules::showsPicker(int historyCount, bool hasBaseline) const {
    return WhatGrew::showsPicker(historyCount, hasBaseline);
}

QString OverviewRules::pickerTitle(const QDateTime& entry, const QDateTime& latest) const {
    return WhatGrew::pickerTitle(entry, latest);
}

int OverviewRules::visibleRows(int count, bool showAll) const { return WhatGrew::visibleRows(count, showAll); }

bool OverviewRules::showsExpandButton(int count) const { return WhatGrew::showsExpandButton(count); }

QString OverviewRules::expandTitle(int count, bool showAll) const { return WhatGrew::expandTitle(count, showAll); }

QVariantList OverviewRules::growthRows(GrowthList* growth, bool showAll) const {
    QVariantList out;
    if (!growth) return out;
    const std::vector<Growth>& items = growth->items();
    const int shown = WhatGrew::visibleRows(int(items.size()), showAll);
    for (int i = 0; i < shown; ++i) {
        const Growth& g = items[size_t(i)];
        const WhatGrew::GrowthRow row = WhatGrew::growthRow(g, home());
        out.append(QVariantMap{{QStringLiteral("path"), QString::fromStdString(g.path)},
                               {QStringLiteral("size"), qint64(g.size)},
                               {QStringLiteral("isDirectory"), g.isDirectory},
                               {QStringLiteral("title"), row.title},
                               {QStringLiteral("subtitle"), row.subtitle},
                               {QStringLiteral("sizeText"), row.sizeText},
                               {QStringLiteral("folderToOpen"), row.folderToOpen}});
    }
    return out;
}

QString OverviewRules::folderToOpen(const QString& path, bool isDirectory) const {
    return WhatGrew::folderToOpen(path.toStdString(), isDirectory);
}

QVariantList OverviewRules::suggestionRows(SuggestionList* list, int row, const QStringList& expandedIds,
                                           const QStringList& running) const {
    QVariantList out;
    const Suggestion* suggestion = list ? list->at(row) : nullptr;
    if (!suggestion) return out;
    const bool expanded = expandedIds.contains(QString::fromStdString(suggestion->id));
    for (const SuggestionRows::Row& r : SuggestionRows::rows(*suggestion, expanded, idSet(running), home())) {
        out.append(QVariantMap{{QStringLiteral("kind"), kindName(r.kind)},
                               {QStringLiteral("path"), r.path},
                               {QStringLiteral("title"), r.title},
                               {QStringLiteral("subtitle"), r.subtitle},
                               {QStringLiteral("size"), qint64(r.size)},
                               {QStringLiteral("symbol"), r.symbol},
                               {QStringLiteral("hasChevronColumn"), r.hasChevronColumn},
                               {QStringLiteral("showsChevron"), r.showsChevron},
                               {QStringLiteral("canTrash"), r.canTrash},
                               {QStringLiteral("buttonTitle"), r.buttonTitle},
                               {QStringLiteral("isBusy"), r.isBusy}});
    }
    return out;
}

QVariantMap OverviewRules::trashCard(const TrashValue& trash, const QStringList& running) const {
    Suggestions::TrashInfo info{trash.path.toStdString(), trash.size, {}};
    for (const QVariant& item : trash.hiddenItems) {
        const QVariantMap map = item.toMap();
        info.hiddenItems.push_back({map.value(QStringLiteral("path")).toString().toStdString(),
                                    map.value(QStringLiteral("size")).toLongLong()});
    }
    return cardMap(OverviewCards::trashCard(info, running.contains(QStringLiteral("trash"))));
}

QVariantMap OverviewRules::backupCard(const DeviceBackupValue& backup, DerivedLists* lists,
                                      const QStringList& running) const {
    DeviceBackup record{backup.path.toStdString(), backup.name.toStdString(), std::nullopt, std::nullopt, backup.size};
    if (backup.hasLastBackup) record.lastBackup = Date::fromUnix(double(backup.lastBackup.toMSecsSinceEpoch()) / 1000.0);
    const QDateTime now = lists ? toDateTime(lists->now()) : QDateTime::currentDateTimeUtc();
    return cardMap(OverviewCards::backupCard(record, now, running.contains(backup.path)));
}

QStringList SuggestionExpansion::ids() const {
    QStringList out;
    for (const std::string& id : expansion_.ids()) out.append(QString::fromStdString(id));
    return out;
}

void SuggestionExpansion::toggle(const QString& id) {
    expansion_.toggle(id.toStdString());
    emit idsChanged();
}

}  // namespace marrowfen::Views
