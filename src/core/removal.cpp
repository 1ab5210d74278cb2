/*
 * Decides whether an item may be offered for removal, without changing the disk. offered() first
 * rules out the Trash's own folders by path text, then userMayRemove() looks up the item and its
 * folder and passes their mode and owners to mayRemove(), which works on those values alone. The
 * answer describes the moment of the lookup.
 */
#include "core/removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/paths.h"
#include "platform/path_text.h"

namespace marrowfen::Removal {

bool mayRemove(const Folder& folder, uid_t itemOwner, const User& user) {
    if (user.uid == 0) return true;
    mode_t bits = 0;
    if (user.uid == folder.owner) {
        // The first matching class decides alone: in a folder of mode 0575 the owner gets 5,
        // without write, and is refused even if a group would give 7.
        bits = (folder.mode >> 6) & 7;
    } else if (std::find(user.groups.begin(), user.groups.end(), folder.group) != user.groups.end()) {
        bits = (folder.mode >> 3) & 7;
    } else {
        bits = folder.mode & 7;
    }
    if ((bits & 3) != 3) return false;  // write (2) and search (1)
    if ((folder.mode & S_ISVTX) && user.uid != itemOwner && user.uid != folder.owner) return false;
    return true;
}

User currentUser() {
    User user;
    user.uid = ::geteuid();
    // Added separately because getgroups() need not list the effective group.
    user.groups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> more(static_cast<size_t>(count));
        if (::getgroups(count, more.data()) == count) user.groups.insert(user.groups.end(), more.begin(), more.end());
    }
    return user;
}

bool userMayRemove(std::string_view path, const User& user) {
    // A path that is not plain is the deletion guard's to refuse, with its reason.
    const auto normal = Platform::foldedAbsolute(path);
    if (!normal || *normal == "/") return true;
    struct stat item {}, folder {};
    if (::lstat(normal->c_str(), &item) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (::stat(Paths::parent(*normal).c_str(), &folder) != 0) return false;
    return mayRemove({folder.st_mode, folder.st_uid, folder.st_gid}, item.st_uid, user);
}

bool isTrashInternal(std::string_view path, std::string_view trashFolder) {
    const auto normal = Platform::foldedAbsolute(path);
    const auto trash = Platform::foldedAbsolute(trashFolder);
    // A path that cannot be folded passes here and in userMayRemove(), so offered() returns true
    // for it.
    if (!normal || !trash) return false;
    if (*normal == *trash) return true;
    const std::string files = Paths::join(*trash, "files");
    const std::string info = Paths::join(*trash, "info");
    return *normal == files || Paths::isInside(*normal, info);
}

bool offered(std::string_view path, std::string_view trashFolder, const User& user) {
    return !isTrashInternal(path, trashFolder) && userMayRemove(path, user);
}

}  // namespace marrowfen::Removal
