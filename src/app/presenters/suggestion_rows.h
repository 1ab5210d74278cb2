#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/suggestions.h"

namespace marrowfen::SuggestionRows {

// An expanded group lists at most this many locations; its header still counts them all.
constexpr int maxLocationRows = 30;

// The suggestion "trash": its single row empties the Trash.
inline constexpr const char* trashId = "trash";

enum class Kind {
    single,    // a suggestion with one location: opens it in the Folders tab
    header,    // a group's header: toggles the group
    location,  // one location of an expanded group, indented; a tap does nothing
};

// One item row of the clean-up section, as the row view takes it.
struct Row {
    Kind kind = Kind::single;
    QString path;
    QString title;
    QString subtitle;  // empty: no second line
    int64_t size = 0;
    QString symbol;
    bool hasChevronColumn = false;
    bool showsChevron = false;
    bool canTrash = false;
    QString buttonTitle;  // empty: no button of the caller's ("Empty" on the Trash row)
    bool isBusy = false;

    friend bool operator==(const Row&, const Row&) = default;
};

// The rows of one suggestion: one location gives its single row; more give the header
// ("node_modules (31)", all locations' total) and, while `expanded`, a row for each of the
// first 30 locations, titled by its parent folder as the user reads it ("~/a/b"). The Trash
// row is busy while "trash" is among the `running` clean-ups.
std::vector<Row> rows(const Suggestion& suggestion, bool expanded, const std::set<std::string>& running,
                      const std::string& home);

// Which groups are expanded, by suggestion id, so that a group stays open while its list is
// rebuilt by a recompute or a clean-up. Lives as long as the tab.
class Expansion {
public:
    bool isExpanded(const std::string& id) const { return ids_.count(id) > 0; }
    void setExpanded(const std::string& id, bool expanded);
    void toggle(const std::string& id) { setExpanded(id, !isExpanded(id)); }
    const std::set<std::string>& ids() const { return ids_; }

private:
    std::set<std::string> ids_;
};

}  // namespace marrowfen::SuggestionRows
