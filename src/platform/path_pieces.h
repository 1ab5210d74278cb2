#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marrowfen::Platform {

// The names between slashes, empty pieces dropped ("//a/./b/" -> "a", ".", "b").
inline std::vector<std::string> pathPieces(std::string_view path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) out.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

}  // namespace marrowfen::Platform
