#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace marrowfen::testing {

// A temporary folder removed (with everything below it) when the object goes away.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return root_; }
    std::string at(std::string_view relative) const;

    // Creates parent folders as needed.
    void mkdir(std::string_view relative) const;
    // A file whose allocated size is at least `bytes` (written, not sparse).
    void file(std::string_view relative, int64_t bytes) const;
    void text(std::string_view relative, std::string_view contents) const;
    void symlink(std::string_view target, std::string_view relative) const;

private:
    std::string root_;
};

// The whole contents of a file; empty when it cannot be read.
std::string readText(const std::string& path);

// The names in a folder, without "." and ".."; none when it cannot be read.
std::set<std::string> entryNames(const std::string& folder);

// Number of descriptors open in this process right now.
int openDescriptorCount();

}  // namespace marrowfen::testing
