#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marrowfen::Platform {

// The pieces of `text` between `separator`s, empty pieces dropped: "//a/./b/" split at '/' is
// "a", ".", "b"; text without a separator is one piece. As views into `text`, or as strings.
template <typename Piece = std::string_view>
std::vector<Piece> splitNonEmpty(std::string_view text, char separator) {
    std::vector<Piece> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace marrowfen::Platform
