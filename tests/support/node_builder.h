#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/node.h"
#include "core/snapshot.h"

// Hand-built snapshot trees for tests of the analysis code: nothing touches the disk.
namespace testing::nodes {

inline marrowfen::Node file(std::string name, int64_t size) {
    marrowfen::Node node;
    node.name = std::move(name);
    node.size = size;
    return node;
}

// A folder of `size` bytes (its children plus whatever is too small to be a node); children
// are stored largest first, as the scanner keeps them.
inline marrowfen::Node dir(std::string name, int64_t size, std::vector<marrowfen::Node> children = {}) {
    marrowfen::Node node;
    node.name = std::move(name);
    node.size = size;
    node.isDirectory = true;
    node.children = std::move(children);
    for (const auto& child : node.children) node.fileCount += child.isDirectory ? child.fileCount : 1;
    node.sortChildren();
    return node;
}

// A folder sized by its children plus `extra` unlisted bytes.
inline marrowfen::Node sized(std::string name, std::vector<marrowfen::Node> children, int64_t extra = 0) {
    int64_t total = extra;
    for (const auto& child : children) total += child.size;
    return dir(std::move(name), total, std::move(children));
}

inline marrowfen::Snapshot snapshot(marrowfen::Node root, int64_t minNodeSize = 20'000'000) {
    const int64_t files = root.fileCount;
    return marrowfen::Snapshot(marrowfen::Date::fromReference(1000), 1, std::move(root), files, 0, 0, minNodeSize);
}

}  // namespace testing::nodes

namespace testing::nodes {

// Adds a folder of `size` bytes at `relative` ("a/b/c") below `root`, making the folders on
// the way and adding the bytes to each of them. Call sortAll when done.
inline void addFolder(marrowfen::Node& root, const std::string& relative, int64_t size) {
    marrowfen::Node* current = &root;
    current->size += size;
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string name = relative.substr(start, slash - start);
        marrowfen::Node* next = nullptr;
        for (auto& child : current->children)
            if (child.name == name) next = &child;
        if (!next) {
            current->children.push_back(dir(name, 0));
            next = &current->children.back();
        }
        next->size += size;
        current = next;
        start = slash + 1;
    }
}

inline void sortAll(marrowfen::Node& node) {
    for (auto& child : node.children) sortAll(child);
    node.sortChildren();
}

}  // namespace testing::nodes
