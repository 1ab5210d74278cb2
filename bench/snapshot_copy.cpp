// What it costs to hand the shown snapshot to background work (a shared pointer copy) and to
// edit it (a deep copy of the tree), for trees of whole-disk size.
//
// A disk of 1 TB holds at most 50,000 disjoint entries of 20 MB or more per tree level, so
// 50,000 nodes is a large whole-disk snapshot and 500,000 an extreme one.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/snapshot.h"

using namespace marrowfen;
using Clock = std::chrono::steady_clock;

namespace {

// A tree of about `count` nodes, fan-out 8, names of realistic length.
Node makeTree(size_t count) {
    std::mt19937_64 random(42);
    size_t made = 1;
    std::function<Node(int, const std::string&)> build = [&](int depth, const std::string& name) {
        Node node;
        node.name = name;
        node.isDirectory = true;
        if (depth < 7) {
            for (int i = 0; i < 8 && made < count; ++i) {
                ++made;
                node.children.push_back(build(depth + 1, "folder-with-a-name-" + std::to_string(random() % 100000)));
            }
        }
        if (node.children.empty()) {
            node.isDirectory = false;
            node.size = 20'000'000 + int64_t(random() % 1'000'000'000);
            node.modified = Date::fromUnix(1'700'000'000);
        } else {
            for (const Node& child : node.children) {
                node.size += child.size;
                node.fileCount += child.isDirectory ? child.fileCount : 1;
            }
            node.sortChildren();
        }
        return node;
    };
    return build(0, "/");
}

size_t countNodes(const Node& node) {
    size_t n = 1;
    for (const Node& child : node.children) n += countNodes(child);
    return n;
}

template <typename F>
double microseconds(int rounds, F&& work) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

}  // namespace

int main() {
    std::printf("sizeof(Node) = %zu bytes, plus the name's heap block for names over 15 bytes\n", sizeof(Node));
    std::printf("%10s %18s %16s\n", "nodes", "pointer copy ns", "deep copy ms");
    for (size_t target : {5'000UL, 50'000UL, 500'000UL}) {
        Node root = makeTree(target);
        const size_t nodes = countNodes(root);
        auto shown = std::make_shared<const Snapshot>(Date::fromUnix(1'800'000'000), 1.0, std::move(root), 0,
                                                      0, 0, 20'000'000);
        std::shared_ptr<const Snapshot> handed;
        const double pointer = microseconds(1'000'000, [&] { handed = shown; }) * 1000.0;
        std::shared_ptr<Snapshot> copy;
        const int rounds = nodes > 100'000 ? 5 : 50;
        const double deep = microseconds(rounds, [&] { copy = std::make_shared<Snapshot>(*shown); });
        std::printf("%10zu %18.2f %16.2f\n", nodes, pointer, deep / 1000.0);
    }
    return 0;
}
