/*
 * Works out what a rescan may take over from the previous snapshot. A replay of the change history
 * is gathered into changed folders and changed trees, and given up as a whole if it is incomplete
 * or unreliable. The reuser then turns those two sets into a lookup that hands back an old node
 * only for folders no change touches. Paths are matched as plain strings, so trailing slashes are
 * cut off while collecting.
 */
#include "core/change_log.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "core/paths.h"
#include "platform/change_journal.h"

namespace marrowfen {

namespace {

// Filled by the replay, read once it has ended.
struct Collector {
    ChangeLog::Changes changes;
    bool unreliable = false;
    bool done = false;
};

// Any one of these on a single event voids the whole replay, since changes may be absent from it.
constexpr uint32_t unreliableFlags = ChangeFlags::userDropped | ChangeFlags::kernelDropped |
                                     ChangeFlags::eventIdsWrapped | ChangeFlags::rootChanged;

// The historyDone event only marks the end, so its path is not recorded.
void collect(Collector& collector, const ChangeEvent& event) {
    if (event.flags & ChangeFlags::historyDone) {
        collector.done = true;
        return;
    }
    if (event.flags & unreliableFlags) collector.unreliable = true;
    // "/a/b/" becomes "/a/b", while "/" alone stays as it is.
    std::string path = event.path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (event.flags & ChangeFlags::mustScanSubDirs)
        collector.changes.trees.insert(std::move(path));
    else
        collector.changes.directories.insert(std::move(path));
}

ChangeHistory::Clock::time_point deadlineAfter(double seconds) {
    // Clamp odd time-outs so the arithmetic below cannot overflow.
    if (!(seconds > 0)) seconds = 0;
    // The cap is 365 days. Not-a-number was already turned into 0 above, as it fails the > 0 test.
    seconds = std::min(seconds, 86400.0 * 365);
    return ChangeHistory::Clock::now() +
           std::chrono::duration_cast<ChangeHistory::Clock::duration>(std::chrono::duration<double>(seconds));
}

// The path cut before its last "/", or nothing when there is no "/" or only a leading one.
std::optional<std::string_view> cutParent(std::string_view path) {
    // "/a/b" gives "/a"; "/a" gives nothing.
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    return path.substr(0, slash);
}

// Like cutParent, but "/x" climbs to "/", so that a tree at the whole-disk root "/" covers
// everything below it.
std::optional<std::string_view> treeParent(std::string_view path) {
    // "/" itself has size 1 and falls through to cutParent, which gives nothing, so a climb ends
    // there.
    if (path.size() > 1 && path.rfind('/') == 0) return path.substr(0, 1);
    return cutParent(path);
}

}  // namespace

uint64_t ChangeLog::currentEventID() { return currentEventID(ChangeJournal::shared()); }

uint64_t ChangeLog::currentEventID(ChangeHistory& history) { return history.currentEventID(); }

std::optional<ChangeLog::Changes> ChangeLog::changes(uint64_t since, std::string_view under, double timeout) {
    return changes(ChangeJournal::shared(), since, under, timeout);
}

std::optional<ChangeLog::Changes> ChangeLog::changes(ChangeHistory& history, uint64_t since, std::string_view under,
                                                     double timeout) {
    if (since == 0) return std::nullopt;
    // An identifier ahead of the history's present one cannot be a point in it to replay from.
    if (history.currentEventID() < since) return std::nullopt;

    Collector collector;
    const bool started = history.replay(since, under, deadlineAfter(timeout),
                                        [&collector](const ChangeEvent& event) { collect(collector, event); });
    // A replay that started but never reported its end may have stopped at the deadline, so its
    // partial list is not used.
    if (!started || !collector.done || collector.unreliable) return std::nullopt;

    return std::move(collector.changes);
}

// The order of the arguments to std::max matters: with 0.0 first, a not-a-number duration yields
// 0.0.
int64_t ChangeLog::readFrom(const Snapshot& previous) {
    // A damaged duration (negative, not a number) must not move the start later.
    const double duration = std::max(0.0, previous.duration);
    // Rounds down, towards an earlier start: an end at 1000.5 with a duration of 2.25 gives
    // 998.25, so 998.
    return static_cast<int64_t>(std::floor(previous.date.adding(-duration).unix()));
}

ChangeLog::Reuse ChangeLog::reuser(const Snapshot& previous, const Changes& changes) {
    const size_t rootLength = previous.rootPath().size();

    // Every changed folder and all its ancestors down to the root: their totals change.
    std::unordered_set<std::string> rescan;
    // With the root "/a/b", a change in "/a/b/c/d" adds that folder, "/a/b/c" and "/a/b"; "/a" is
    // shorter than the root and stops the climb.
    auto addWithAncestors = [&](const std::string& changed) {
        if (changed.size() < rootLength) return;
        std::string_view path = changed;
        while (true) {
            if (!rescan.emplace(path).second) return;  // its ancestors are in already
            const auto parent = cutParent(path);
            if (!parent || parent->size() < rootLength) return;
            path = *parent;
        }
    };
    for (const std::string& path : changes.directories) addWithAncestors(path);
    for (const std::string& path : changes.trees) addWithAncestors(path);

    struct State {
        Snapshot previous;
        std::unordered_set<std::string> rescan;
        std::unordered_set<std::string> trees;
        size_t rootLength;
    };
    // Shared and const, so copies of the returned function use one state and concurrent calls only
    // read it.
    auto state = std::make_shared<const State>(
        State{previous, std::move(rescan), {changes.trees.begin(), changes.trees.end()}, rootLength});

    return [state](const std::string& path) -> std::optional<Node> {
        if (state->rescan.contains(path)) return std::nullopt;
        if (!state->trees.empty()) {
            std::optional<std::string_view> candidate = std::string_view(path);
            while (candidate && candidate->size() >= state->rootLength) {
                // The tree folders themselves are in rescan already; this climb catches what lies
                // below them. For the tree "/a/b", the path "/a/b/c/d" matches at its second step
                // up.
                if (state->trees.contains(std::string(*candidate))) return std::nullopt;
                candidate = treeParent(*candidate);
            }
        }
        const Node* old = state->previous.node(path);
        // A folder unknown to the snapshot, or one counted with no files, is read from disk again.
        if (!old || !old->isDirectory || old->fileCount < 1) return std::nullopt;
        return *old;
    };
}

}  // namespace marrowfen
