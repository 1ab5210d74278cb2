/*
 * Holds a tree of named nodes keyed by wd, each with its parent's number and a list of its
 * children. Full paths aren't stored: pathOf builds them by climbing to the root, so moving a node
 * carries everything below it along. A move takes two steps, moveAway and then attach; in between,
 * the subtree stays in the map but has no path. covered climbs the same links to compare sequence
 * numbers.
 */
#include "platform/watch_tree.h"

#include <algorithm>

#include "platform/journal_records.h"

namespace marrowfen::Journal {

WatchTree::Watch* WatchTree::find(int wd) {
    auto it = watches_.find(wd);
    return it == watches_.end() ? nullptr : &it->second;
}

const WatchTree::Watch* WatchTree::find(int wd) const {
    auto it = watches_.find(wd);
    return it == watches_.end() ? nullptr : &it->second;
}

// Nodes keep an index into mounts_, whose entries stay in place even through clear, so an index
// remains good.
uint32_t WatchTree::mountIndex(const Platform::MountIdentity& mount) {
    auto it = std::find(mounts_.begin(), mounts_.end(), mount);
    if (it != mounts_.end()) return static_cast<uint32_t>(it - mounts_.begin());
    mounts_.push_back(mount);
    return static_cast<uint32_t>(mounts_.size() - 1);
}

void WatchTree::detach(int wd) {
    Watch* watch = find(wd);
    if (!watch || watch->parent < 0) return;
    if (Watch* parent = find(watch->parent)) std::erase(parent->children, wd);
}

void WatchTree::add(int wd, int parent, std::string_view name, const Platform::MountIdentity& mount) {
    auto [it, inserted] = watches_.try_emplace(wd);
    // A wd already known leaves its old parent's list but keeps its own children.
    if (!inserted) detach(wd);
    it->second.parent = parent;
    it->second.name = std::string(name);
    it->second.mount = mountIndex(mount);
    if (parent < 0) return;
    if (Watch* up = find(parent); up && std::find(up->children.begin(), up->children.end(), wd) == up->children.end())
        up->children.push_back(wd);
}

void WatchTree::attach(int wd, int parent, std::string_view name) {
    Watch* watch = find(wd);
    Watch* up = find(parent);
    if (!watch || !up) return;
    watch->parent = parent;
    watch->name = std::string(name);
    // Its mirrors tell of records at its old place, gone with the move.
    watch->directorySeq = watch->treeSeq = watch->coverSeq = watch->uncoveredAt = 0;
    // Added without a look for duplicates, so wd must already be off its old parent's list, as
    // moveAway leaves it.
    up->children.push_back(wd);
}

void WatchTree::moveAway(int wd) {
    detach(wd);
    if (Watch* watch = find(wd)) watch->parent = movedAway;
}

std::vector<int> WatchTree::remove(int wd) {
    detach(wd);
    std::vector<int> removed;
    std::vector<int> stack{wd};
    while (!stack.empty()) {
        const int current = stack.back();
        stack.pop_back();
        auto it = watches_.find(current);
        if (it == watches_.end()) continue;
        // The children are copied out before the erase destroys their list.
        stack.insert(stack.end(), it->second.children.begin(), it->second.children.end());
        watches_.erase(it);
        removed.push_back(current);
    }
    return removed;
}

std::vector<int> WatchTree::clear() {
    std::vector<int> removed;
    removed.reserve(watches_.size());
    for (const auto& [wd, watch] : watches_) removed.push_back(wd);
    watches_.clear();
    return removed;
}

std::optional<std::string> WatchTree::pathOf(int wd) const {
    std::vector<const std::string*> names;
    const Watch* watch = find(wd);
    while (true) {
        // Tested ahead of the negative check, so that a moved-away top isn't taken for a root.
        if (!watch || watch->parent == movedAway) return std::nullopt;
        names.push_back(&watch->name);
        if (watch->parent < 0) break;
        watch = find(watch->parent);
    }
    size_t length = 0;
    for (const std::string* name : names) length += name->size() + 1;
    std::string path;
    path.reserve(length);
    path = *names.back();
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name) {
        // A root named "/" already ends in a slash: "/" and "a" give "/a", while "/home" and "a"
        // give "/home/a".
        if (path.empty() || path.back() != '/') path += '/';
        path += **name;
    }
    return path;
}

int WatchTree::childNamed(int parent, std::string_view name) const {
    const Watch* up = find(parent);
    if (!up) return -1;
    for (int child : up->children)
        if (const Watch* found = find(child); found && found->name == name) return child;
    return -1;
}

int WatchTree::at(std::string_view path, std::string_view root, int rootWd) const {
    if (path == root) return rootWd;
    if (!isInside(path, root)) return -1;
    int wd = rootWd;
    // For root "/home/u" and path "/home/u/a/b" this drops 8 characters and leaves "a/b"; the loop
    // finds "a", then "b" below it. An unknown name gives -1 and ends the loop.
    std::string_view rest = path.substr(root == "/" ? 1 : root.size() + 1);
    while (wd >= 0 && !rest.empty()) {
        const size_t slash = rest.find('/');
        wd = childNamed(wd, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return wd;
}

bool WatchTree::underMove(int wd) const {
    for (const Watch* watch = find(wd); watch; watch = find(watch->parent))
        if (watch->parent == movedAway) return true;
    return false;
}

const Platform::MountIdentity& WatchTree::mountOf(int wd, const Platform::MountIdentity& fallback) const {
    const Watch* watch = find(wd);
    return watch ? mounts_[watch->mount] : fallback;
}

bool WatchTree::covered(Watch& watch, uint64_t out, uint64_t treesRecorded) const {
    if (watch.treeSeq > out || watch.coverSeq > out) return true;
    // A cached "no" holds until treesRecorded changes, and relies on `out` not falling between
    // calls: with an ancestor at 55, a "no" for 60 would be wrong for 50.
    if (watch.uncoveredAt == treesRecorded) return false;  // no tree recorded since the last look
    for (const Watch* up = find(watch.parent); up; up = find(up->parent)) {
        const uint64_t cover = std::max(up->treeSeq, up->coverSeq);
        if (cover > out) {
            // Copied down so that the next call needs no climb: with 55 stored here, any `out`
            // below 55 is answered at once.
            watch.coverSeq = cover;
            return true;
        }
    }
    watch.uncoveredAt = treesRecorded;
    return false;
}

void WatchTree::clearMirrors() {
    // uncoveredAt can stay: with the numbers at 0, "not covered" is still right.
    for (auto& [wd, watch] : watches_) watch.directorySeq = watch.treeSeq = watch.coverSeq = 0;
}

void WatchTree::compact() {
    // Erasing nodes doesn't shrink the bucket array. With 100 watches left, it is rebuilt only
    // above 1424 buckets; the fixed 1024 spares small trees the rehash.
    if (watches_.bucket_count() > 4 * watches_.size() + 1024) watches_.rehash(0);
}

}  // namespace marrowfen::Journal
