#include "core/node.h"

#include <algorithm>
#include <functional>

namespace marrowfen {

int64_t Node::unlistedSize() const {
    int64_t listed = 0;
    for (const Node& child : children) listed += child.size;
    return size > listed ? size - listed : 0;
}

void Node::sortChildren() {
    std::stable_sort(children.begin(), children.end(),
                     [](const Node& a, const Node& b) { return a.size > b.size; });
}

}  // namespace marrowfen

namespace {
inline void mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
}  // namespace

size_t std::hash<marrowfen::Node>::operator()(const marrowfen::Node& node) const noexcept {
    size_t seed = 0;
    mix(seed, std::hash<std::string>{}(node.name));
    mix(seed, std::hash<int64_t>{}(node.size));
    mix(seed, std::hash<bool>{}(node.isDirectory));
    mix(seed, node.modified ? std::hash<double>{}(node.modified->sinceReference) : 0);
    for (const auto& child : node.children) mix(seed, (*this)(child));
    mix(seed, std::hash<int64_t>{}(node.fileCount));
    mix(seed, std::hash<bool>{}(node.isWorktree));
    return seed;
}
