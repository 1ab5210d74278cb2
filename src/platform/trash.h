#pragma once

#include <string>
#include <string_view>

namespace marrowfen::Platform {

// The home Trash laid out as freedesktop.org describes it: items in files/, one
// "<name>.trashinfo" per item in info/. The caller runs the deletion guard first.
class Trash {
public:
    struct Result {
        std::string trashedPath;  // where the item now is; empty on failure
        int error = 0;            // errno of the failure, 0 on success
        std::string message;      // one line on failure
        explicit operator bool() const { return error == 0; }
    };

    // `folder` is the Trash folder itself ("<data home>/Trash"). The way to an item is walked
    // without following links, except within `trusted` (the home folder; empty: none).
    explicit Trash(std::string folder, std::string trusted = {});
    // The home Trash of the location table (~/.local/share/Trash, or $XDG_DATA_HOME/Trash when
    // that lies inside the home folder), trusting the home folder's own path.
    static Trash forHome(std::string_view home);

    const std::string& folder() const { return folder_; }
    std::string filesFolder() const;
    std::string infoFolder() const;

    // Moves the item at `path` (absolute, no ".."; a link goes as the link; a link on the way
    // to it refuses the move with ELOOP) into the Trash. The
    // .trashinfo is written first (exclusively, under a free name), then the item renamed in
    // without replacing anything; when the rename fails the info is removed again, so files/
    // and info/ stay consistent. Items on another file system than the Trash are refused
    // (EXDEV). Creates the Trash folders when missing.
    Result moveToTrash(std::string_view path) const;

private:
    std::string folder_;
    std::string trusted_;
};

}  // namespace marrowfen::Platform
