/*
 * Works on paths as plain strings: one function glues a name onto a folder, the other cuts a path
 * at its slashes and rebuilds it from the pieces it keeps.
 */
#include "platform/path_text.h"

namespace marrowfen::Platform {

std::string joinPath(std::string_view parent, std::string_view name) {
    std::string out;
    out.reserve(parent.size() + 1 + name.size());  // once per folder of a scan: one allocation
    out.append(parent);
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

std::optional<std::string> foldedAbsolute(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::string out;
    out.reserve(path.size());
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view piece = path.substr(start, slash - start);
        // Moves on before the `continue` below, which would otherwise meet the same piece forever.
        // For "/a/" `start` goes 1, 3, 4: the pass at 3 sees an empty piece.
        start = slash + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") return std::nullopt;
        out.push_back('/');
        out.append(piece);
    }
    if (out.empty()) out.push_back('/');
    return out;
}

}  // namespace marrowfen::Platform
