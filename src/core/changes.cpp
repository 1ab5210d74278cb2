/*
 * Finds where disk use grew between two snapshots. The baseline is flattened into a map from path
 * to size, then the current tree is walked from its root, following branches that grew by the
 * minimum until no single child explains most of the growth. Sorting and cutting to the limit come
 * last, once the walk has gathered its entries.
 */
#include "core/changes.h"

#include <algorithm>
#include <unordered_map>

#include "core/paths.h"
#include "core/saturating.h"

namespace marrowfen {

namespace {

using SizeMap = std::unordered_map<std::string, int64_t>;

int64_t sizeIn(const SizeMap& map, const std::string& path) {
    const auto it = map.find(path);
    return it == map.end() ? 0 : it->second;
}

struct Visitor {
    const SizeMap& baseline;
    int64_t minimum;
    std::vector<Growth>& out;

    void visit(const Node& node, const std::string& path, int64_t delta) {
        std::vector<std::string> childPaths;
        std::vector<int64_t> childDeltas;
        childPaths.reserve(node.children.size());
        childDeltas.reserve(node.children.size());
        for (const Node& child : node.children) {
            childPaths.push_back(Paths::join(path, child.name));
            childDeltas.push_back(detail::saturatingSub(child.size, sizeIn(baseline, childPaths.back())));
        }

        if (node.isDirectory) {
            const int64_t largest =
                childDeltas.empty() ? 0 : *std::max_element(childDeltas.begin(), childDeltas.end());
            // With a delta of 100 and children at 70 and 20, 60 <= 70 drops the folder in favour
            // of its children; with 50 and 50 the folder itself is listed.
            if (0.6 * static_cast<double>(delta) <= static_cast<double>(largest)) {
                // The folder gives way to the children that explain its growth.
                for (size_t i = 0; i < node.children.size(); ++i)
                    if (childDeltas[i] >= minimum) visit(node.children[i], childPaths[i], childDeltas[i]);
                return;
            }
        }
        // Newness goes by presence, not size: an item of 0 bytes in the baseline is not new.
        out.push_back(Growth{path, delta, node.size, node.isDirectory, !baseline.contains(path)});
    }
};

}  // namespace

namespace Changes {

std::vector<Growth> growth(const Snapshot& from, const Snapshot& to, int64_t minimum, int limit) {
    if (from.root.name != to.root.name) return {};
    const SizeMap baseline = from.flattened();
    const std::string& rootPath = to.root.name;
    const int64_t rootDelta = detail::saturatingSub(to.root.size, sizeIn(baseline, rootPath));
    if (rootDelta < minimum) return {};

    std::vector<Growth> entries;
    Visitor{baseline, minimum, entries}.visit(to.root, rootPath, rootDelta);
    // Stable, so equal deltas keep the order of the walk.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Growth& a, const Growth& b) { return a.delta > b.delta; });
    // Cast directly, a negative limit would become a huge size_t and keep every entry.
    const size_t keep = limit > 0 ? static_cast<size_t>(limit) : 0;
    if (entries.size() > keep) entries.resize(keep);
    return entries;
}

}  // namespace Changes
}  // namespace marrowfen
