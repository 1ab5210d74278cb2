#include "core/node.h"

#include "core/hash_mix.h"
#include "core/saturating.h"

#include <algorithm>
#include <functional>

namespace marrowfen {

int64_t Node::unlistedSize() const {
    int64_t listed = 0;
    for (const Node& child : children) listed = detail::saturatingAdd(listed, child.size);
    return size > listed ? detail::saturatingSub(size, listed) : 0;
}

void Node::sortChildren() {
    std::stable_sort(children.begin(), children.end(),
                     [](const Node& a, const Node& b) { return a.size > b.size; });
}

}  // namespace marrowfen

size_t std::hash<marrowfen::Node>::operator()(const marrowfen::Node& node) const noexcept {
    using marrowfen::detail::hashMix;
    size_t seed = 0;
    hashMix(seed, node.name);
    hashMix(seed, node.size);
    hashMix(seed, node.isDirectory);
    hashMix(seed, node.modified ? node.modified->sinceReference : 0.0);
    for (const auto& child : node.children) hashMix(seed, (*this)(child));
    hashMix(seed, node.fileCount);
    hashMix(seed, node.isWorktree);
    return seed;
}
