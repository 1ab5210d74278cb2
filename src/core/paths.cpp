/*
 * Works on path text alone: the disk is never read, and "." or ".." pieces are not folded.
 */
#include "core/paths.h"

namespace marrowfen::Paths {

std::string display(std::string_view path, std::string_view home) {
    std::string p(path);
    if (!home.empty()) {
        if (p == home) return "~";
        // The slash test keeps "/home/alan" whole when home is "/home/al".
        if (p.size() > home.size() && std::string_view(p).starts_with(home) && p[home.size()] == '/') {
            std::string out(1, '~');  // not "~" + substr: GCC 12 -O3 warns falsely (-Wrestrict) on that
            out.append(p, home.size());
            return out;
        }
    }
    return p;
}

bool isInside(std::string_view path, std::string_view root) {
    if (!path.starts_with(root)) return false;
    if (path.size() == root.size()) return true;
    // Such a root already ends at a boundary: for "/" and "/usr" the next character is 'u', not a
    // slash.
    if (!root.empty() && root.back() == '/') return true;
    return path[root.size()] == '/';
}

std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string parent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    // "/" is its own parent, so a walk upwards must stop there; a bare name gives an empty string.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace marrowfen::Paths
