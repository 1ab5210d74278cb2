#include "platform/user_dirs.h"

#include <cctype>

namespace marrowfen::Platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void skipBlanks(std::string_view& s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
}

// "$HOME" and "${HOME}" at the start put in; anything else unchanged.
std::string expandHome(std::string_view value, std::string_view home) {
    if (value.starts_with("${HOME}")) return std::string(home) + std::string(value.substr(7));
    // GLib joins what follows "$HOME" to the home folder as a path component.
    if (value.starts_with("$HOME")) {
        const std::string_view rest = value.substr(5);
        return std::string(home) + (rest.starts_with('/') ? "" : "/") + std::string(rest);
    }
    return std::string(value);
}

// The shell's reading of a double-quoted word: up to the first unescaped quote, with "\\",
// "\"", "\$" and "\`" unescaped. Nothing when the quote never closes.
std::optional<std::string> shellDoubleQuoted(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') return out;
        if (c == '\\' && i + 1 < s.size() && std::string_view("\\\"$`").find(s[i + 1]) != std::string_view::npos) {
            out.push_back(s[++i]);
            continue;
        }
        out.push_back(c);
    }
    return std::nullopt;
}

void addIfAbsolute(std::vector<std::string>& out, std::string path) {
    if (!path.empty() && path.front() == '/') out.push_back(std::move(path));
}

void readLine(std::string_view line, std::string_view home, std::vector<std::string>& out) {
    // C readers see a line only up to a NUL.
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    skipBlanks(line);
    if (line.starts_with("export") && line.size() > 6 && isBlank(line[6])) {
        line.remove_prefix(6);
        skipBlanks(line);
    }
    if (!line.starts_with("XDG_")) return;
    size_t nameEnd = 4;
    while (nameEnd < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[nameEnd])) || line[nameEnd] == '_'))
        ++nameEnd;
    if (!line.substr(0, nameEnd).ends_with("_DIR")) return;
    std::string_view rest = line.substr(nameEnd);
    skipBlanks(rest);
    if (rest.empty() || rest.front() != '=') return;
    rest.remove_prefix(1);
    skipBlanks(rest);
    if (rest.empty()) return;

    if (rest.front() == '"') {
        rest.remove_prefix(1);
        // GLib: everything up to the last quote on the line, taken as it stands.
        if (const size_t last = rest.rfind('"'); last != std::string_view::npos)
            addIfAbsolute(out, expandHome(rest.substr(0, last), home));
        if (auto word = shellDoubleQuoted(rest)) {
            std::string shell = expandHome(*word, home);
            if (out.empty() || out.back() != shell) addIfAbsolute(out, std::move(shell));
        }
        return;
    }
    if (rest.front() == '\'') {
        // The shell takes it literally; "$HOME" in it is put in all the same, so that the
        // folder meant is protected rather than a path nobody has.
        rest.remove_prefix(1);
        const size_t close = rest.find('\'');
        if (close != std::string_view::npos) addIfAbsolute(out, expandHome(rest.substr(0, close), home));
        return;
    }
    size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]) && rest[end] != '#' && rest[end] != ';' && rest[end] != '\r') ++end;
    addIfAbsolute(out, expandHome(rest.substr(0, end), home));
}

}  // namespace

std::vector<std::string> userDirsFolders(std::string_view text, std::string_view home) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        readLine(text.substr(0, newline), home, out);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return out;
}

std::optional<std::string> lexicallyNormal(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        const std::string_view part = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    std::string out;
    for (const std::string_view part : parts) out.append("/").append(part);
    return out.empty() ? std::string("/") : out;
}

}  // namespace marrowfen::Platform
