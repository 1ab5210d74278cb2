#pragma once

#include <string>
#include <string_view>

namespace marrowfen::Platform::NoFollow {

// The folder that holds the last component of a path, opened without following any symbolic
// link: every component is opened with O_NOFOLLOW relative to the one before, so no path can
// be swapped under whoever uses the descriptor. Components of `trusted` (a folder such as the
// home folder, whose own path may hold links the system set up) are the only ones followed;
// a path outside `trusted` is walked from "/".
struct Parent {
    int fd = -1;            // owned; -1 on failure
    std::string name;       // last component of the path
    int error = 0;          // errno of the failure; ELOOP when a component is a link
    std::string failedAt;   // the path up to the component that failed
    bool ok() const { return fd >= 0; }
};

// `path` must be absolute, without "." or ".." components or NUL bytes (repeated slashes are fine) and
// not "/" itself. The caller closes `fd`. It is an O_PATH descriptor: good as the folder of
// *at calls (openat, fstatat, unlinkat, renameat2), not for listing.
Parent openParent(std::string_view path, std::string_view trusted);

// Opens `path` itself as a folder the same way, readable so it can be listed (ELOOP when it,
// or a component, is a link).
// Returns the descriptor or -1 with errno set; `failedAt` names the component that failed.
int openFolder(std::string_view path, std::string_view trusted, std::string* failedAt = nullptr);

}  // namespace marrowfen::Platform::NoFollow
