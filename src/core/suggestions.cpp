/*
 * Finds folders in a snapshot that may be worth cleaning up and ranks them by size. A fixed table
 * of places under the home folder gives one location per suggestion, while a walk of the whole
 * tree gathers folders with telling names into one suggestion per name. Totals are added up from
 * the locations on demand, so offerable() can drop locations from the result of find() and then
 * filter and sort again by what remains. Nothing here touches the disk; all sizes come from the
 * snapshot.
 */
#include "core/suggestions.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/device_backups.h"
#include "core/home_place.h"
#include "core/paths.h"
#include "core/saturating.h"

namespace marrowfen {

namespace {

// The row order matters in find(): when two rows resolve to one path, the first row claims it, and
// suggestions of equal size stay in table order.
struct KnownFolder {
    std::string_view id, title, advice, symbol, path;
    bool asWritten = false;  // the folder of that name, wherever XDG_CACHE_HOME points
};

// Home-relative paths in their freedesktop places, following XDG_DATA_HOME and XDG_CACHE_HOME.
constexpr std::array<KnownFolder, 11> known{{
    {"trash", "Trash", "Takes space until emptied", "delete", ".local/share/Trash"},
    {"downloads", "Downloads", "Installers and archives pile up here", "arrow_circle_down", "Downloads"},
    {"caches", "App caches", "Apps rebuild what they need", "inventory_2", ".cache"},
    {"backups", "iPhone & iPad backups", "Manage in your file manager under your device",
     "settings_backup_restore", DeviceBackups::relativePath},
    {"devcache", "Developer caches", "Package and model caches in ~/.cache", "inventory_2", ".cache", true},
    {"npm", "npm cache", "Packages, downloaded again on demand", "inventory_2", ".npm"},
    {"pnpm", "pnpm store", "Shared package store", "inventory_2", ".local/share/pnpm"},
    {"gradle", "Gradle caches", "Downloaded again on the next build", "inventory_2", ".gradle/caches"},
    {"maven", "Maven repository", "Downloaded again on the next build", "inventory_2", ".m2/repository"},
    {"cargo", "Cargo registry", "Crates, downloaded again on demand", "inventory_2", ".cargo/registry"},
    {"ollama", "Ollama models", "Local AI models", "psychology", ".ollama/models"},
}};

// Matches a folder by its exact name at any depth, unlike the fixed paths above.
struct Pattern {
    std::string_view folderName, id, title, advice;
};

// A pattern's position here is also its index in the array of found locations, so both share one
// size.
constexpr std::array<Pattern, 2> patterns{{
    {"node_modules", "node_modules", "node_modules", "Reinstalled with npm install"},
    {".venv", "venv", "Python environments", "Recreated when you need them"},
}};

constexpr std::string_view patternSymbol = "snippet_folder";

// Collects pattern folders; does not descend below a match, so nested ones are carried by
// the outer folder.
void walkPatterns(const Node& node, const std::string& path,
                  std::array<std::vector<Suggestion::Location>, patterns.size()>& found) {
    // Files are skipped even when their name matches. With a/node_modules/b/node_modules only the
    // outer folder is recorded; its size already includes the inner one, which would otherwise be
    // counted twice.
    for (const Node& child : node.children) {
        if (!child.isDirectory) continue;
        std::string childPath = Paths::join(path, child.name);
        const auto match = std::find_if(patterns.begin(), patterns.end(),
                                        [&](const Pattern& p) { return p.folderName == child.name; });
        if (match != patterns.end())
            found[static_cast<size_t>(match - patterns.begin())].push_back({std::move(childPath), child.size});
        else
            walkPatterns(child, childPath, found);
    }
}

// Saturates, so huge sizes read from a snapshot cannot wrap the total to a negative number. An
// empty list gives 0.
int64_t sumSizes(const std::vector<Suggestion::Location>& locations) {
    int64_t total = 0;
    for (const auto& location : locations) total = detail::saturatingAdd(total, location.size);
    return total;
}

}  // namespace

// Summed anew on each call, so it follows any change to the locations.
int64_t Suggestion::size() const { return sumSizes(locations); }

namespace Suggestions {

int64_t TrashInfo::hiddenSize() const { return sumSizes(hiddenItems); }

// Gives nullopt when the snapshot has no node for the trash folder. The reported size is that of
// the whole folder, and the hidden items are a part of it, not an addition.
std::optional<TrashInfo> trash(const Snapshot& in, std::string_view home) {
    const std::string path = detail::homePlace(in, home, ".local/share/Trash");
    const Node* folder = in.node(path);
    if (!folder) return std::nullopt;
    TrashInfo info{path, folder->size, {}};
    // The freedesktop Trash keeps the trashed items in files/ (their records live in info/).
    const std::string itemsPath = Paths::join(path, "files");
    // Without this subfolder the result is still returned, just with no hidden items.
    if (const Node* items = in.node(itemsPath)) {
        for (const Node& child : items->children) {
            // Names starting with a dot are listed, except .DS_Store, which stays in the folder's
            // size but is not reported as a hidden item.
            if (child.name.starts_with('.') && child.name != ".DS_Store")
                info.hiddenItems.push_back({Paths::join(itemsPath, child.name), child.size});
        }
    }
    return info;
}

std::vector<Suggestion> find(const Snapshot& in, std::string_view home, int64_t minimum) {
    std::vector<Suggestion> list;
    std::unordered_set<std::string> offered;
    for (const KnownFolder& row : known) {
        std::string path = row.asWritten ? in.resolve(Paths::join(home, row.path)) : detail::homePlace(in, home, row.path);
        // Two rows can land on one folder (the app caches and the developer caches, both
        // ".cache"): the earlier row keeps it.
        if (!offered.insert(path).second) continue;
        // A place with no node in the snapshot gives no suggestion, not one of size zero.
        const Node* node = in.node(path);
        if (!node) continue;
        list.push_back(Suggestion{std::string(row.id), std::string(row.title), std::string(row.advice),
                                  std::string(row.symbol), {{std::move(path), node->size}}});
    }

    std::array<std::vector<Suggestion::Location>, patterns.size()> found;
    // Starts at the snapshot's root, not at the home folder, so projects elsewhere on the scanned
    // tree are found too.
    walkPatterns(in.root, in.root.name, found);
    for (size_t i = 0; i < patterns.size(); ++i) {
        auto& locations = found[i];
        if (locations.empty()) continue;
        std::stable_sort(locations.begin(), locations.end(),
                         [](const Suggestion::Location& a, const Suggestion::Location& b) { return a.size > b.size; });
        list.push_back(Suggestion{std::string(patterns[i].id), std::string(patterns[i].title),
                                  std::string(patterns[i].advice), std::string(patternSymbol),
                                  std::move(locations)});
    }

    // The minimum applies to the total of a suggestion, not to each location: two folders of 60
    // and 50 pass a minimum of 100 together, though neither would alone.
    std::erase_if(list, [&](const Suggestion& s) { return s.size() < minimum; });
    std::stable_sort(list.begin(), list.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.size() > b.size(); });
    return list;
}

// Narrows a list to the locations the callback accepts. The list is taken by value, so the
// caller's copy keeps its locations unless it was moved in.
std::vector<Suggestion> offerable(std::vector<Suggestion> found, const std::function<bool(const std::string&)>& offered,
                                  int64_t minimum) {
    for (Suggestion& suggestion : found)
        std::erase_if(suggestion.locations, [&](const Suggestion::Location& l) { return !offered(l.path); });
    // The check for no locations is separate because a total of 0 would pass a minimum of 0.
    std::erase_if(found, [&](const Suggestion& s) { return s.locations.empty() || s.size() < minimum; });
    // Dropped locations can change the ranking: a suggestion cut from 500 to 100 now belongs below
    // one of 300.
    std::stable_sort(found.begin(), found.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.size() > b.size(); });
    return found;
}

}  // namespace Suggestions
}  // namespace marrowfen
