// Decode time per node of a snapshot whose one folder holds every node, against a balanced
// tree of the same kind of nodes. The duplicate-key check must stay linear: a flat folder may
// cost at most three times a balanced tree's time per node. Exit status 1 when it costs more.
//
//   snapshot_decode            200,000 children against a 1,000,000-node tree
//   snapshot_decode --smoke    20,000 against 100,000: a quick check for the test script
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <variant>

#include "core/snapshot.h"
#include "core/snapshot_codec.h"

using namespace marrowfen;
using Clock = std::chrono::steady_clock;

namespace {

Node leaf(std::mt19937_64& random, size_t index) {
    Node node;
    node.name = "file-with-a-name-" + std::to_string(index) + "-" + std::to_string(random() % 100000);
    node.size = 20'000'000 + int64_t(random() % 1'000'000'000);
    node.modified = Date::fromUnix(1'700'000'000 + double(random() % 10'000'000));
    return node;
}

void total(Node& folder) {
    folder.isDirectory = true;
    for (const Node& child : folder.children) {
        folder.size += child.size;
        folder.fileCount += child.isDirectory ? child.fileCount : 1;
    }
}

// One folder holding `children` files.
Node flatTree(size_t children) {
    std::mt19937_64 random(7);
    Node root;
    root.name = "/home/me";
    root.children.reserve(children);
    for (size_t i = 0; i < children; ++i) root.children.push_back(leaf(random, i));
    total(root);
    return root;
}

// About `count` nodes, fan-out 10: folders down to the leaves.
Node balancedTree(size_t count) {
    std::mt19937_64 random(42);
    size_t made = 1;
    std::function<void(Node&, size_t)> fill = [&](Node& folder, size_t budget) {
        const size_t share = (budget + 9) / 10;
        for (int i = 0; i < 10 && made < count && budget > 0; ++i) {
            const size_t part = std::min(share, budget);
            budget -= part;
            ++made;
            if (part == 1) {
                folder.children.push_back(leaf(random, made));
            } else {
                Node child;
                child.name = "folder-with-a-name-" + std::to_string(made);
                fill(child, part - 1);
                total(child);
                folder.children.push_back(std::move(child));
            }
        }
    };
    Node root;
    root.name = "/home/me";
    fill(root, count - 1);
    total(root);
    return root;
}

size_t countNodes(const Node& node) {
    size_t n = 1;
    for (const Node& child : node.children) n += countNodes(child);
    return n;
}

struct Measured {
    size_t nodes = 0;
    size_t bytes = 0;
    double seconds = 0;
    double nanosecondsPerNode() const { return seconds * 1e9 / double(nodes); }
};

// The fastest of `rounds` decodes; nothing counts when a decode fails.
bool measure(const Node& root, int rounds, Measured& out) {
    Snapshot snapshot(Date::fromUnix(1'800'000'000), 1.0, root, root.fileCount, 1, 2, 20'000'000);
    const std::string text = SnapshotCodec::encode(snapshot);
    out.nodes = countNodes(root);
    out.bytes = text.size();
    out.seconds = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const auto decoded = SnapshotCodec::decode(text);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!std::holds_alternative<Snapshot>(decoded)) {
            std::fprintf(stderr, "decode failed: %s\n", std::get<SnapshotCodec::DecodeError>(decoded).message.c_str());
            return false;
        }
        out.seconds = std::min(out.seconds, seconds);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const size_t flatChildren = smoke ? 20'000 : 200'000;
    const size_t balancedNodes = smoke ? 100'000 : 1'000'000;
    const int rounds = smoke ? 2 : 3;

    Measured flat, balanced;
    if (!measure(flatTree(flatChildren), rounds, flat) || !measure(balancedTree(balancedNodes), rounds, balanced))
        return 1;
    std::printf("%-10s %10s %12s %10s %12s\n", "tree", "nodes", "bytes", "seconds", "ns per node");
    std::printf("%-10s %10zu %12zu %10.3f %12.1f\n", "flat", flat.nodes, flat.bytes, flat.seconds,
                flat.nanosecondsPerNode());
    std::printf("%-10s %10zu %12zu %10.3f %12.1f\n", "balanced", balanced.nodes, balanced.bytes, balanced.seconds,
                balanced.nanosecondsPerNode());
    const double ratio = flat.nanosecondsPerNode() / balanced.nanosecondsPerNode();
    std::printf("flat / balanced per node: %.2f (at most 3)\n", ratio);
    return ratio <= 3 ? 0 : 1;
}
