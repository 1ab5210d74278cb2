#include "platform/desktop/font_files.h"

#include <fontconfig/fontconfig.h>

namespace marrowfen::Desktop {

namespace {

// Globs go into XML text: the few characters that would change its meaning are escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

bool leaveOutFontFiles(const std::vector<std::string>& globs) {
    if (globs.empty()) return true;
    std::string rules = "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont>";
    for (const std::string& glob : globs) rules += "<glob>" + escaped(glob) + "</glob>";
    rules += "</rejectfont></selectfont></fontconfig>";

    // The user's configuration as fontconfig would load it, with the rule added before the
    // font list is built from it.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return false;
    const bool applied = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse)
                         && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    return applied;
}

}  // namespace marrowfen::Desktop
