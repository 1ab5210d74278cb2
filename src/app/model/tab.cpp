/*
 * Maps tabs to fixed titles and back; the reverse lookup compares against title() itself, so the
 * two directions cannot disagree.
 */
#include "app/model/tab.h"

namespace marrowfen::Tabs {

std::string_view title(Tab tab) {
    switch (tab) {
    case Tab::overview: return "Overview";
    case Tab::folders: return "Folders";
    case Tab::files: return "Large files";
    case Tab::developer: return "Developer";
    }
    // Reached only by a value outside the enumerators.
    return "Overview";
}

std::optional<Tab> fromTitle(std::string_view text) {
    for (Tab tab : all) {
        if (title(tab) == text) return tab;
    }
    return std::nullopt;
}

}  // namespace marrowfen::Tabs
