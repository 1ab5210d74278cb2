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

struct KnownFolder {
    std::string_view id, title, advice, symbol, path;
};

// Home-relative paths in the catalogue's own form; the platform table maps them.
constexpr std::array<KnownFolder, 18> known{{
    {"trash", "Trash", "Takes space until emptied", "trash", ".Trash"},
    {"downloads", "Downloads", "Installers and archives pile up here", "arrow.down.circle", "Downloads"},
    {"caches", "App caches", "Apps rebuild what they need", "shippingbox", "Library/Caches"},
    {"deriveddata", "Xcode build data", "Safe to delete, Xcode rebuilds it", "hammer",
     "Library/Developer/Xcode/DerivedData"},
    {"archives", "Xcode archives", "Old app builds", "archivebox", "Library/Developer/Xcode/Archives"},
    {"devicesupport", "iOS device support", "Comes back when you connect a device", "iphone",
     "Library/Developer/Xcode/iOS DeviceSupport"},
    {"simulators", "Simulators", "Old simulators and their data", "ipad.and.iphone", "Library/Developer/CoreSimulator"},
    {"docker", "Docker", "Images, containers and volumes", "cube", "Library/Containers/com.docker.docker"},
    {"orbstack", "OrbStack", "Images, containers and machines", "cube",
     "Library/Group Containers/HUAQ24HBR6.dev.orbstack"},
    {"backups", "iPhone & iPad backups", "Manage in your file manager under your device",
     "externaldrive.badge.timemachine", DeviceBackups::relativePath},
    {"messages", "Messages attachments", "Photos and files from chats", "message", "Library/Messages/Attachments"},
    {"devcache", "Developer caches", "Package and model caches in ~/.cache", "shippingbox", ".cache"},
    {"npm", "npm cache", "Packages, downloaded again on demand", "shippingbox", ".npm"},
    {"pnpm", "pnpm store", "Shared package store", "shippingbox", "Library/pnpm"},
    {"gradle", "Gradle caches", "Downloaded again on the next build", "shippingbox", ".gradle/caches"},
    {"maven", "Maven repository", "Downloaded again on the next build", "shippingbox", ".m2/repository"},
    {"cargo", "Cargo registry", "Crates, downloaded again on demand", "shippingbox", ".cargo/registry"},
    {"ollama", "Ollama models", "Local AI models", "brain", ".ollama/models"},
}};

struct Pattern {
    std::string_view folderName, id, title, advice;
};

constexpr std::array<Pattern, 2> patterns{{
    {"node_modules", "node_modules", "node_modules", "Reinstalled with npm install"},
    {".venv", "venv", "Python environments", "Recreated when you need them"},
}};

constexpr std::string_view patternSymbol = "folder.badge.gearshape";

// Collects pattern folders; does not descend below a match, so nested ones are carried by
// the outer folder.
void walkPatterns(const Node& node, const std::string& path,
                  std::array<std::vector<Suggestion::Location>, patterns.size()>& found) {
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

int64_t sumSizes(const std::vector<Suggestion::Location>& locations) {
    int64_t total = 0;
    for (const auto& location : locations) total = detail::saturatingAdd(total, location.size);
    return total;
}

}  // namespace

int64_t Suggestion::size() const { return sumSizes(locations); }

namespace Suggestions {

int64_t TrashInfo::hiddenSize() const { return sumSizes(hiddenItems); }

std::optional<TrashInfo> trash(const Snapshot& in, std::string_view home) {
    const std::string path = detail::homePlace(in, home, ".Trash");
    const Node* folder = in.node(path);
    if (!folder) return std::nullopt;
    TrashInfo info{path, folder->size, {}};
    // The freedesktop Trash keeps the trashed items in files/ (their records live in info/).
    const std::string itemsPath = Paths::join(path, "files");
    if (const Node* items = in.node(itemsPath)) {
        for (const Node& child : items->children) {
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
        // The backups have no Linux place: the row looks where the device-backup finder does.
        std::string path = row.path == DeviceBackups::relativePath ? DeviceBackups::folder(in, home)
                                                                   : detail::homePlace(in, home, row.path);
        // Two rows can land on one folder after mapping ("Library/Caches" and ".cache"): the
        // earlier row keeps it.
        if (!offered.insert(path).second) continue;
        const Node* node = in.node(path);
        if (!node) continue;
        list.push_back(Suggestion{std::string(row.id), std::string(row.title), std::string(row.advice),
                                  std::string(row.symbol), {{std::move(path), node->size}}});
    }

    std::array<std::vector<Suggestion::Location>, patterns.size()> found;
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

    std::erase_if(list, [&](const Suggestion& s) { return s.size() < minimum; });
    std::stable_sort(list.begin(), list.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.size() > b.size(); });
    return list;
}

std::vector<Suggestion> offerable(std::vector<Suggestion> found, const std::function<bool(const std::string&)>& offered,
                                  int64_t minimum) {
    for (Suggestion& suggestion : found)
        std::erase_if(suggestion.locations, [&](const Suggestion::Location& l) { return !offered(l.path); });
    std::erase_if(found, [&](const Suggestion& s) { return s.locations.empty() || s.size() < minimum; });
    std::stable_sort(found.begin(), found.end(),
                     [](const Suggestion& a, const Suggestion& b) { return a.size() > b.size(); });
    return found;
}

}  // namespace Suggestions
}  // namespace marrowfen
