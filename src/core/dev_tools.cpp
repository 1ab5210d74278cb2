/*
 * Matches a fixed catalogue of developer cache folders against a disk snapshot and reports which
 * exist and how large they are. The catalogue pairs a path relative to the home folder with an
 * action, which is plain data here: nothing in this code runs a command or deletes a folder. Sizes
 * come from the snapshot's nodes, so results are as old as that snapshot. The Hugging Face cache
 * is handled apart, with its folder names parsed back into repository names, from which name and
 * owner are then cut.
 */
#include "core/dev_tools.h"

#include <algorithm>
#include <unordered_set>

#include "core/home_place.h"
#include "core/paths.h"
#include "platform/split.h"

namespace marrowfen {

// Joins the tool and its arguments with single blanks and no quoting, so the npm entry gives "npm
// cache clean --force". An argument that itself held a blank could not be told from two arguments
// in this text. A target that isn't a command gives nothing.
std::optional<std::string> CleanupTarget::commandLine() const {
    const auto* command = std::get_if<Command>(&action);
    if (!command) return std::nullopt;
    std::string line = command->tool;
    for (const auto& argument : command->arguments) {
        line.push_back(' ');
        line.append(argument);
    }
    return line;
}

namespace DevTools {

namespace {

CleanupTarget entry(std::string id, std::string title, std::string advice, std::string symbol, std::string path,
                    CleanupTarget::Action action) {
    return CleanupTarget{std::move(id), std::move(title), std::move(advice), std::move(symbol), std::move(path),
                         std::move(action)};
}

CleanupTarget::Command run(std::string tool, std::vector<std::string> arguments) {
    return CleanupTarget::Command{std::move(tool), std::move(arguments)};
}

}  // namespace

// Entry order matters to the overload below: the first entry to claim a folder wins, and equal
// sizes stay in this order.
const std::vector<CleanupTarget>& cleanups() {
    using Delete = CleanupTarget::DeleteContents;
    // A function-local static: built once, thread-safe initialisation.
    static const std::vector<CleanupTarget> catalogue{
        entry("npm", "npm cache", "Downloaded again on demand", "inventory_2", ".npm/_cacache",
              run("npm", {"cache", "clean", "--force"})),
        entry("pnpm", "pnpm store", "Removes packages no project uses", "inventory_2", ".local/share/pnpm/store",
              run("pnpm", {"store", "prune"})),
        entry("yarn", "Yarn cache", "Downloaded again on demand", "inventory_2", ".cache/yarn",
              run("yarn", {"cache", "clean"})),
        entry("bun", "Bun cache", "Downloaded again on demand", "inventory_2", ".bun/install/cache",
              run("bun", {"pm", "cache", "rm"})),
        entry("uv", "uv cache", "Downloaded again on demand", "inventory_2", ".cache/uv", run("uv", {"cache", "clean"})),
        entry("pip", "pip cache", "Downloaded again on demand", "inventory_2", ".cache/pip",
              run("pip3", {"cache", "purge"})),
        entry("homebrew", "Homebrew downloads", "Old versions and downloads", "sports_bar", ".cache/Homebrew",
              run("brew", {"cleanup", "--prune=all"})),
        entry("go", "Go build cache", "Rebuilt on the next build", "inventory_2", ".cache/go-build",
              run("go", {"clean", "-cache"})),
        entry("gradle", "Gradle caches", "Downloaded again on the next build", "inventory_2", ".gradle/caches",
              Delete{}),
        entry("cargo", "Cargo download cache", "Downloaded again on demand", "inventory_2", ".cargo/registry/cache",
              Delete{}),
        entry("playwright", "Playwright browsers", "Reinstall with npx playwright install", "explore",
              ".cache/ms-playwright", Delete{}),
    };
    return catalogue;
}

std::vector<FoundCleanup> cleanups(const Snapshot& in, std::string_view home, int64_t minimum) {
    std::vector<FoundCleanup> found;
    std::unordered_set<std::string> offered;
    for (const CleanupTarget& target : cleanups()) {
        std::string path = detail::homePlace(in, home, target.path);
        if (!offered.insert(path).second) continue;  // an earlier entry already holds this folder
        const Node* node = in.node(path);
        // The minimum is inclusive: a folder of exactly that size is offered.
        if (!node || node->size < minimum) continue;
        found.push_back(FoundCleanup{target, std::move(path), node->size});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundCleanup& a, const FoundCleanup& b) { return a.size > b.size; });
    return found;
}

// Splits at each "--": "models--org--name" gives the parts models, org and name, hence kind
// "Model" and repo "org/name". A name without a separator, or with another first part, gives
// nothing. Of three dashes the first two separate and the third starts the next part.
std::optional<HuggingFaceFolder> parseHuggingFaceFolder(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t separator = name.find("--", start);
        if (separator == std::string_view::npos) {
            parts.push_back(name.substr(start));
            break;
        }
        parts.push_back(name.substr(start, separator - start));
        // After a trailing "--" this equals the name's length, which substr() still accepts, so
        // the last part is empty.
        start = separator + 2;
    }
    if (parts.size() < 2) return std::nullopt;
    std::string kind;
    if (parts[0] == "models")
        kind = "Model";
    else if (parts[0] == "datasets")
        kind = "Dataset";
    else if (parts[0] == "spaces")
        kind = "Space";
    else
        return std::nullopt;
    std::string repo;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (i > 1) repo.push_back('/');
        repo.append(parts[i]);
    }
    return HuggingFaceFolder{std::move(repo), std::move(kind)};
}

// Each folder in the cache becomes one item, except "hub", whose subfolders are listed instead, so
// no size is counted twice. Loose files are skipped at both levels.
std::vector<HuggingFaceItem> huggingFace(const Snapshot& in, std::string_view home) {
    const std::string cachePath = detail::homePlace(in, home, ".cache/huggingface");
    const Node* cache = in.node(cachePath);
    if (!cache) return {};
    std::vector<HuggingFaceItem> items;
    for (const Node& child : cache->children) {
        if (!child.isDirectory) continue;
        const std::string childPath = Paths::join(cachePath, child.name);
        if (child.name != "hub") {
            items.push_back(HuggingFaceItem{child.name, "Cache folder", childPath, child.size});
            continue;
        }
        for (const Node& folder : child.children) {
            if (!folder.isDirectory) continue;
            std::string folderPath = Paths::join(childPath, folder.name);
            // Parsing comes first; an unparsed folder is kept under "hub/" unless its name starts
            // with a dot.
            if (auto parsed = parseHuggingFaceFolder(folder.name))
                items.push_back(
                    HuggingFaceItem{std::move(parsed->repo), std::move(parsed->kind), std::move(folderPath), folder.size});
            else if (!folder.name.starts_with('.'))
                items.push_back(HuggingFaceItem{"hub/" + folder.name, "Cache folder", std::move(folderPath), folder.size});
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const HuggingFaceItem& a, const HuggingFaceItem& b) { return a.size > b.size; });
    return items;
}

std::string HuggingFaceItem::name() const {
    const auto pieces = Platform::splitNonEmpty<std::string>(repo, '/');
    return pieces.empty() ? repo : pieces.back();
}

// All but the last piece: "org/name" gives "org", "a/b/c" gives "a/b". Without a slash there is no
// owner, while "/name" gives an empty one.
std::optional<std::string> HuggingFaceItem::owner() const {
    if (repo.find('/') == std::string::npos) return std::nullopt;
    auto pieces = Platform::splitNonEmpty<std::string>(repo, '/');
    // A repo of only slashes leaves no pieces, and pop_back() on an empty vector is undefined.
    if (!pieces.empty()) pieces.pop_back();
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(pieces[i]);
    }
    return out;
}

}  // namespace DevTools
}  // namespace marrowfen
