#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Whether an item may be offered for removal (deleted or moved to the Trash): only where the
// removal can succeed, and never for the Trash's own folders.
namespace marrowfen::Removal {

// The folder an item lies in, as the permission rule needs it.
struct Folder {
    mode_t mode = 0;  // permission bits and the sticky bit
    uid_t owner = 0;
    gid_t group = 0;
};

// The user asking: the effective user and every group it belongs to.
struct User {
    uid_t uid = 0;
    std::vector<gid_t> groups;
};

// The system's rule for removing an entry of `folder`: write and search permission on the
// folder (owner, group or other bits, the first class that applies), and with the sticky bit
// the user owns the item or the folder. The superuser may always.
bool mayRemove(const Folder& folder, uid_t itemOwner, const User& user);

// The running process's user.
User currentUser();

// mayRemove() on the disk: the item looked at without following a link, its folder through
// links. An item or folder that is not there (a snapshot older than the disk) counts as
// removable, so the removal itself reports what happened; one that cannot be looked at (no
// search permission on the way) does not. A path that is not plain and absolute is left to the
// deletion guard, which refuses it with its reason.
bool userMayRemove(std::string_view path, const User& user);

// The Trash's own folders: `trashFolder` itself, its files/ and info/, and the records in
// info/ (removing one would leave its item without it). Items in files/ are not.
bool isTrashInternal(std::string_view path, std::string_view trashFolder);

// Both rules: an item offered for deletion or moving.
bool offered(std::string_view path, std::string_view trashFolder, const User& user);

}  // namespace marrowfen::Removal
