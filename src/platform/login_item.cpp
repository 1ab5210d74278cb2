/*
 * Turns opening at login on and off by writing, reading and removing one desktop entry in the
 * autostart folder of the configuration home. The state of the switch is not kept in memory:
 * enabled() parses the file on every call, and both changing methods end a successful change by
 * asking it, so their answer is what the file on disk says. The entry text is built and checked
 * before a folder is made, so a program path or icon that is refused leaves the disk untouched.
 */
#include "platform/login_item.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/home_locations.h"
#include "platform/utf8.h"

namespace marrowfen::Platform {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The carriage return is dropped at the end, so a line from a CRLF file, such as "[Desktop
    // Entry]\r", still equals the group name tested in enabled().
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        // EEXIST is also what a plain file of that name gives, so the type is checked; stat
        // follows links, so a link to a folder passes.
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

}  // namespace

AutostartLoginItem::AutostartLoginItem(std::string configHome, std::string program, std::string icon,
                                       std::string fileName)
    : configHome_(std::move(configHome)),
      program_(std::move(program)),
      icon_(std::move(icon)),
      fileName_(std::move(fileName)) {}

std::string AutostartLoginItem::defaultConfigHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    return homeFolder() + "/.config";
}

std::string AutostartLoginItem::runningProgram() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long target without an error, so a completely filled
    // buffer counts as a failure.
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string AutostartLoginItem::path() const { return configHome_ + "/autostart/" + fileName_; }

bool AutostartLoginItem::enabled() const {
    std::ifstream in(path());
    if (!in) return false;
    bool inEntry = false, sawEntry = false, hasExec = false, hidden = false, switchedOff = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        if (text.front() == '[') {
            inEntry = text == "[Desktop Entry]";
            sawEntry = sawEntry || inEntry;
            continue;
        }
        // Keys of other groups, such as the Exec of a desktop action, must not count.
        if (!inEntry) continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos) return false;  // not a desktop entry
        const std::string key = trimmed(std::string_view(text).substr(0, eq));
        const std::string value = trimmed(std::string_view(text).substr(eq + 1));
        if (key == "Exec") hasExec = !value.empty();
        else if (key == "Hidden") hidden = value == "true";
        else if (key == "X-GNOME-Autostart-enabled") switchedOff = value == "false";
    }
    return sawEntry && hasExec && !hidden && !switchedOff;
}

std::string AutostartLoginItem::quotedExecArgument(const std::string& argument) {
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    if (quote) out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        if (c == '%') out += '%';  // a literal percent is "%%"; a lone one would be a field code
        out += c;
    }
    if (quote) out += '"';
    // The value is also a desktop-entry string, whose own escapes apply before the quoting.
    std::string escaped;
    // The path /a $b leaves the first pass as "/a \$b", quotes included, and this pass doubles the
    // backslash: "/a \\$b".
    for (char c : out) {
        if (c == '\\') escaped += "\\\\";
        else escaped += c;
    }
    return escaped;
}

std::string AutostartLoginItem::entryText(const std::string& program, const std::string& icon) {
    if (program.empty() || program[0] != '/' || !Utf8::isValid(program)) return {};
    if (icon.empty() || !Utf8::isValid(icon)) return {};
    // A line feed in either text would end its line and let the rest be read as another key.
    for (const std::string* text : {&program, &icon})
        for (unsigned char c : *text)
            if (c < 0x20 || c == 0x7f) return {};
    std::ostringstream out;
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Marrowfen\n"
        << "Comment=Watches the free space of the start-up disk\n"
        << "Exec=" << quotedExecArgument(program) << "\n"
        << "Icon=" << icon << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    return out.str();
}

bool AutostartLoginItem::registerItem() {
    const std::string text = entryText(program_, icon_);
    if (text.empty()) return false;
    if (!makeFolder(configHome_) || !makeFolder(configHome_ + "/autostart")) return false;
    return replaceFile(path(), text) == 0 && enabled();
}

bool AutostartLoginItem::unregisterItem() {
    // A file that is already missing means off, so ENOENT is no failure.
    if (::unlink(path().c_str()) != 0 && errno != ENOENT) return false;
    return !enabled();
}

}  // namespace marrowfen::Platform
