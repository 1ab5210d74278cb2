/*
 * Flattens one suggestion into the item rows of a list and, separately, remembers which groups are
 * open. rows gives nothing for a suggestion without locations, one row for a single location, and
 * otherwise a header that location rows follow while expanded. makeRow builds each row and derives
 * its flags from the kind. rows does not consult Expansion; it takes the open state as an
 * argument.
 */
#include "app/presenters/suggestion_rows.h"

#include <algorithm>

#include "core/paths.h"

namespace marrowfen::SuggestionRows {

namespace {

Row makeRow(Kind kind, const std::string& path, QString title, QString subtitle, int64_t size, QString symbol) {
    Row row;
    row.kind = kind;
    row.path = QString::fromStdString(path);
    row.title = std::move(title);
    row.subtitle = std::move(subtitle);
    row.size = size;
    row.symbol = std::move(symbol);
    // Single rows and headers show a chevron; location rows have no chevron column.
    row.hasChevronColumn = row.showsChevron = kind != Kind::location;
    row.canTrash = kind == Kind::location;
    return row;
}

}  // namespace

std::vector<Row> rows(const Suggestion& suggestion, bool expanded, const std::set<std::string>& running,
                      const std::string& home) {
    std::vector<Row> out;
    if (suggestion.locations.empty()) return out;
    const QString title = QString::fromStdString(suggestion.title);
    const QString advice = QString::fromStdString(suggestion.advice);
    const QString symbol = QString::fromStdString(suggestion.symbol);

    if (suggestion.locations.size() == 1) {
        const Suggestion::Location& only = suggestion.locations.front();
        Row row = makeRow(Kind::single, only.path, title, advice, only.size, symbol);
        // Other single rows keep the defaults from Row: no button title and never busy.
        if (suggestion.id == trashId) {
            row.buttonTitle = QStringLiteral("Empty");
            row.isBusy = running.count(trashId) > 0;
        }
        out.push_back(std::move(row));
        return out;
    }

    const size_t count = suggestion.locations.size();
    // The header takes its path from the first location, and its count and size from the whole
    // suggestion, so neither changes when the rows below are cut off.
    out.push_back(makeRow(Kind::header, suggestion.locations.front().path,
                          title + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"), advice,
                          suggestion.size(), symbol));
    if (!expanded) return out;
    // 31 locations give 30 location rows under a header that says 31; they keep the suggestion's
    // own order.
    const size_t shown = std::min(count, size_t(maxLocationRows));
    for (size_t i = 0; i < shown; ++i) {
        const Suggestion::Location& location = suggestion.locations[i];
        out.push_back(makeRow(Kind::location, location.path,
                              QString::fromStdString(Paths::display(Paths::parent(location.path), home)), QString(),
                              location.size, QStringLiteral("folder")));
    }
    return out;
}

void Expansion::setExpanded(const std::string& id, bool expanded) {
    if (expanded)
        ids_.insert(id);
    else
        ids_.erase(id);
}

}  // namespace marrowfen::SuggestionRows
