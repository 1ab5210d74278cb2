/*
 * Works on a node's direct children alone, trusting each child's size to cover its own subtree.
 */
#include "core/node.h"

#include "core/saturating.h"

#include <algorithm>

namespace marrowfen {

int64_t Node::unlistedSize() const {
    int64_t listed = 0;
    for (const Node& child : children) listed = detail::saturatingAdd(listed, child.size);
    // Children totalling 120 in a folder of 100 give 0, not -20.
    return size > listed ? detail::saturatingSub(size, listed) : 0;
}

void Node::sortChildren() {
    std::stable_sort(children.begin(), children.end(),
                     [](const Node& a, const Node& b) { return a.size > b.size; });
}

}  // namespace marrowfen
