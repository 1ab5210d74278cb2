/*
 * Looks up nodes by path in a scanned tree and edits that tree in place. A path is cut into the
 * names below the root, which are then followed child by child. An edit works out a size and count
 * difference, changes the parent's children, then carries the difference up to the root, so folder
 * totals need no recount. The snapshot's own file count is adjusted separately at the end. An edit
 * returns false and changes nothing when the path lies outside the root, is the root itself or
 * passes through a missing folder.
 */
#include <algorithm>
#include <functional>

#include "core/paths.h"
#include "core/saturating.h"
#include "core/snapshot.h"
#include "platform/split.h"

namespace marrowfen {

std::string Snapshot::resolve(std::string_view path) const {
    return std::string(path);
}

// Three outcomes: nullopt for a path outside the root, an empty list for the root itself,
// otherwise the names below it. The views point into the caller's string, so it must outlive them;
// callers keep it in a named local for that reason.
std::optional<std::vector<std::string_view>> Snapshot::components(const std::string& resolved) const {
    const std::string& rootName = root.name;
    if (resolved == rootName) return std::vector<std::string_view>{};
    std::string_view rest;
    if (!rootName.empty() && rootName.back() == '/') {
        // A root such as "/" already ends at a folder boundary.
        if (!std::string_view(resolved).starts_with(rootName)) return std::nullopt;
        rest = std::string_view(resolved).substr(rootName.size());
    } else {
        // The character after the prefix must be a slash, or a sibling would pass: with root
        // "/home/u", "/home/u2" has '2' at index 7 and is refused, while "/home/u/docs" leaves
        // "docs".
        if (resolved.size() <= rootName.size() || !std::string_view(resolved).starts_with(rootName) ||
            resolved[rootName.size()] != '/')
            return std::nullopt;
        rest = std::string_view(resolved).substr(rootName.size() + 1);
    }
    return Platform::splitNonEmpty(rest, '/');
}

namespace {

Node* childNamed(Node& parent, std::string_view name) {
    for (Node& child : parent.children)
        if (child.name == name) return &child;
    return nullptr;
}

const Node* childNamed(const Node& parent, std::string_view name) {
    for (const Node& child : parent.children)
        if (child.name == name) return &child;
    return nullptr;
}

// The chain of nodes from the root down to the parent of the last component, or empty
// when a node on the way is missing.
std::vector<Node*> parentChain(Node& root, const std::vector<std::string_view>& parts) {
    // For the parts a, b, c the chain is root, a, b; for a single part it is the root alone. The
    // root is always in it, so an empty result can only mean a missing folder.
    std::vector<Node*> chain{&root};
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Node* next = childNamed(*chain.back(), parts[i]);
        if (!next) return {};
        chain.push_back(next);
    }
    return chain;
}

// Adds the same difference to every node of the chain, deepest first. The order matters: sorting a
// node's children can move the next deeper node to another address, leaving its pointer in the
// chain stale, but by then that node has been dealt with.
void applyUpwards(std::vector<Node*>& chain, int64_t sizeDelta, int64_t countDelta, bool clampCount) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node* node = *it;
        node->size = detail::saturatingAdd(node->size, sizeDelta);
        node->fileCount = detail::saturatingAdd(node->fileCount, countDelta);
        if (clampCount && node->fileCount < 0) node->fileCount = 0;
        node->sortChildren();
    }
}

}  // namespace

const Node* Snapshot::node(std::string_view path) const {
    const std::string resolved = resolve(path);
    const auto parts = components(resolved);
    if (!parts) return nullptr;
    const Node* current = &root;
    for (std::string_view part : *parts) {
        current = childNamed(*current, part);
        if (!current) return nullptr;
    }
    return current;
}

std::unordered_map<std::string, int64_t> Snapshot::flattened() const {
    std::unordered_map<std::string, int64_t> map;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& node, const std::string& path) {
        // The first of two equal paths wins, since emplace does not overwrite.
        map.emplace(path, node.size);
        for (const Node& child : node.children) walk(child, Paths::join(path, child.name));
    };
    walk(root, root.name);
    return map;
}

// Gathers every file before sorting, so the cost follows the size of the tree and not the limit.
// Files of equal size keep their tree order.
std::vector<FileItem> Snapshot::largestFiles(size_t limit) const {
    std::vector<FileItem> items;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& node, const std::string& path) {
        for (const Node& child : node.children) {
            std::string childPath = Paths::join(path, child.name);
            if (child.isDirectory)
                walk(child, childPath);
            else
                items.push_back(FileItem{std::move(childPath), child.size, child.modified});
        }
    };
    walk(root, root.name);
    std::stable_sort(items.begin(), items.end(), [](const FileItem& a, const FileItem& b) { return a.size > b.size; });
    if (items.size() > limit) items.resize(limit);
    return items;
}

// The old snapshot qualifies only if it covers the same root with the same size threshold, carries
// an event ID, counts at least one file and has the current format. The last full scan must also
// be more recent than the interval; an age equal to it is already too old.
bool Snapshot::canSeedIncrementalScan(std::string_view rootPath_, int64_t minNodeSize_, Date now,
                                      double fullScanInterval) const {
    if (root.name != rootPath_) return false;
    if (minNodeSize != minNodeSize_) return false;
    if (!eventID) return false;
    if (root.fileCount < 1) return false;
    if (!format || *format != currentFormat) return false;
    if (!fullScanDate) return false;
    return now.since(*fullScanDate) < fullScanInterval;
}

bool Snapshot::replace(std::string_view path, Node replacement) {
    const std::string resolved = resolve(path);
    const auto parts = components(resolved);
    if (!parts || parts->empty()) return false;
    auto chain = parentChain(root, *parts);
    if (chain.empty()) return false;
    Node& parentNode = *chain.back();
    auto it = std::find_if(parentNode.children.begin(), parentNode.children.end(),
                           [&](const Node& c) { return c.name == parts->back(); });
    if (it == parentNode.children.end()) return false;

    // Sizes and counts come from files we did not write: clamp rather than overflow.
    const int64_t sizeDelta = detail::saturatingSub(replacement.size, it->size);
    const int64_t countDelta = detail::saturatingSub(replacement.fileCount, it->fileCount);
    // The path decides the name, whatever the replacement was called, so the same path finds it
    // again.
    replacement.name = std::string(parts->back());
    if (replacement.size < minNodeSize)
        parentNode.children.erase(it);  // the bytes stay counted in the ancestors
    else
        *it = std::move(replacement);
    applyUpwards(chain, sizeDelta, countDelta, false);
    fileCount = detail::saturatingAdd(fileCount, countDelta);
    return true;
}

// An existing node goes through replace(), where a size below the threshold removes it. A new node
// below the threshold is refused instead, and adds nothing to the totals. Missing folders on the
// way are not created.
bool Snapshot::upsert(std::string_view path, Node inserted) {
    if (node(path)) return replace(path, std::move(inserted));
    const std::string resolved = resolve(path);
    const auto parts = components(resolved);
    if (!parts || parts->empty()) return false;
    if (inserted.size < minNodeSize) return false;
    auto chain = parentChain(root, *parts);
    if (chain.empty()) return false;
    inserted.name = std::string(parts->back());
    const int64_t sizeDelta = inserted.size;
    const int64_t countDelta = inserted.fileCount;
    // Appending at the end is enough, because applyUpwards() sorts this parent's children first.
    chain.back()->children.push_back(std::move(inserted));
    applyUpwards(chain, sizeDelta, countDelta, false);
    fileCount = detail::saturatingAdd(fileCount, countDelta);
    return true;
}

bool Snapshot::remove(std::string_view path) {
    const std::string resolved = resolve(path);
    const auto parts = components(resolved);
    if (!parts || parts->empty()) return false;
    auto chain = parentChain(root, *parts);
    if (chain.empty()) return false;
    Node& parentNode = *chain.back();
    auto it = std::find_if(parentNode.children.begin(), parentNode.children.end(),
                           [&](const Node& c) { return c.name == parts->back(); });
    if (it == parentNode.children.end()) return false;
    // Read before the erase, which invalidates the iterator. A file counts as one, whatever its
    // own count field holds.
    const int64_t bytes = it->size;
    const int64_t count = it->isDirectory ? it->fileCount : 1;
    parentNode.children.erase(it);
    // Subtracting from zero with saturation negates even the lowest 64-bit value without overflow.
    // Counts are clamped here because totals smaller than the removed count would otherwise turn
    // negative.
    applyUpwards(chain, detail::saturatingSub(0, bytes), detail::saturatingSub(0, count), true);
    fileCount = std::max<int64_t>(0, detail::saturatingSub(fileCount, count));
    return true;
}

}  // namespace marrowfen
