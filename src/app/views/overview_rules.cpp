/*
 * Turns the model's growth, suggestion, Trash and backup records into forms that QML can draw on
 * the Overview tab. Each call converts its Qt arguments to the standard types the presenters take,
 * lets a presenter decide what shows, and copies the result field by field. OverviewRules keeps no
 * state, so whatever can change, such as expanded groups and running clean-ups, comes in as an
 * argument. SuggestionExpansion is the stateful part: its ids are what suggestionRows() expects as
 * `expandedIds`.
 */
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

// Read anew at each use, so a change of Format's home folder reaches the next rows built.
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
    // Leaves the switch for the return below, which also gives a value outside the enum the name
    // "single". With no default case, compilers can warn about a newly added kind.
    case SuggestionRows::Kind::single: break;
    }
    return QStringLiteral("single");
}

AttentionCardForm cardForm(const OverviewCards::Card& card) {
    AttentionCardForm out;
    out.headline = card.headline;
    out.detail = card.detail;
    out.isBusy = card.isBusy;
    out.busyText = card.busyText;
    out.offersPrimary = card.offersPrimary;
    return out;
}

}  // namespace

WhatGrewForm OverviewRules::whatGrew(bool hasBaseline, bool baselineUnavailable, int growthCount,
                                     bool hasBaselineFree, bool hasSnapshot, int historyCount, bool showAll,
                                     qint64 baselineFree, qint64 free) const {
    // Decided once, so that the rows and the placeholder follow the same verdict.
    const WhatGrew::Body body = WhatGrew::body(hasBaseline, baselineUnavailable, growthCount);
    WhatGrewForm out;
    out.showsPicker = WhatGrew::showsPicker(historyCount, hasBaseline);
    out.showsFreeChange = WhatGrew::showsFreeChange(hasBaseline, hasBaselineFree, hasSnapshot);
    // Guarded because the two sizes may be meaningless when the line is hidden; the text then
    // stays empty.
    if (out.showsFreeChange) out.freeChange = WhatGrew::freeChange(baselineFree, free);
    out.showsRows = body == WhatGrew::Body::rows;
    out.placeholder = WhatGrew::placeholder(body);
    // The button needs the rows themselves: a large growth count alone does not show it while a
    // placeholder stands in their place.
    out.showsExpandButton = out.showsRows && WhatGrew::showsExpandButton(growthCount);
    out.expandTitle = WhatGrew::expandTitle(growthCount, showAll);
    return out;
}

QString OverviewRules::pickerTitle(const QDateTime& entry, const QDateTime& latest) const {
    return WhatGrew::pickerTitle(entry, latest);
}

QVariantList OverviewRules::growthRows(GrowthList* growth, bool showAll) const {
    QVariantList out;
    if (!growth) return out;
    const std::vector<Growth>& items = growth->items();
    // The loop indexes without a bounds check, so this count must not exceed the number of items.
    const int shown = WhatGrew::visibleRows(int(items.size()), showAll);
    for (int i = 0; i < shown; ++i) {
        const Growth& g = items[size_t(i)];
        const WhatGrew::GrowthRow row = WhatGrew::growthRow(g, home());
        GrowthRowForm form;
        form.path = QString::fromStdString(g.path);
        form.size = g.size;
        form.isDirectory = g.isDirectory;
        form.title = row.title;
        form.subtitle = row.subtitle;
        form.sizeText = row.sizeText;
        form.folderToOpen = row.folderToOpen;
        out.append(QVariant::fromValue(form));
    }
    return out;
}

QVariantList OverviewRules::suggestionRows(SuggestionList* list, int row, const QStringList& expandedIds,
                                           const QStringList& running) const {
    QVariantList out;
    // A null list and a row for which at() gives null both end in an empty result.
    const Suggestion* suggestion = list ? list->at(row) : nullptr;
    if (!suggestion) return out;
    // Expansion is matched by suggestion id, not by row, so it follows a suggestion that moves
    // within the list.
    const bool expanded = expandedIds.contains(QString::fromStdString(suggestion->id));
    for (const SuggestionRows::Row& r : SuggestionRows::rows(*suggestion, expanded, idSet(running), home())) {
        SuggestionRowForm form;
        form.kind = kindName(r.kind);
        form.path = r.path;
        form.title = r.title;
        form.subtitle = r.subtitle;
        form.size = r.size;
        form.symbol = r.symbol;
        form.hasChevronColumn = r.hasChevronColumn;
        form.showsChevron = r.showsChevron;
        form.canTrash = r.canTrash;
        form.buttonTitle = r.buttonTitle;
        form.isBusy = r.isBusy;
        out.append(QVariant::fromValue(form));
    }
    return out;
}

AttentionCardForm OverviewRules::trashCard(const TrashValue& trash, const QStringList& running) const {
    Suggestions::TrashInfo info{trash.path.toStdString(), trash.size, {}};
    for (const QVariant& item : trash.hiddenItems) {
        const QVariantMap map = item.toMap();
        // An entry that is not a map, or lacks a key, yields an empty path or size 0 rather than
        // an error.
        info.hiddenItems.push_back({map.value(QStringLiteral("path")).toString().toStdString(),
                                    map.value(QStringLiteral("size")).toLongLong()});
    }
    // The Trash's clean-up is known by the fixed id "trash", whereas a backup's is known by its
    // path.
    return cardForm(OverviewCards::trashCard(info, running.contains(QStringLiteral("trash"))));
}

AttentionCardForm OverviewRules::backupCard(const DeviceBackupValue& backup, DerivedLists* lists,
                                      const QStringList& running) const {
    DeviceBackup record{backup.path.toStdString(), backup.name.toStdString(), std::nullopt, std::nullopt, backup.size};
    // Dividing by 1000.0 keeps the fraction of a second: 1500 ms becomes 1.5 s, where integer
    // division would give 1.
    if (backup.hasLastBackup) record.lastBackup = Date::fromUnix(double(backup.lastBackup.toMSecsSinceEpoch()) / 1000.0);
    const QDateTime now = lists ? toDateTime(lists->now()) : QDateTime::currentDateTimeUtc();
    return cardForm(OverviewCards::backupCard(record, now, running.contains(backup.path), backup.removable));
}

QStringList SuggestionExpansion::ids() const {
    QStringList out;
    for (const std::string& id : expansion_.ids()) out.append(QString::fromStdString(id));
    return out;
}

void SuggestionExpansion::toggle(const QString& id) {
    expansion_.toggle(id.toStdString());
    // Emitted after the change, so bindings that read `ids` again see the new set. A binding that
    // only calls isExpanded() is not re-run by this signal.
    emit idsChanged();
}

}  // namespace marrowfen::Views
