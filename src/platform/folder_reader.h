#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/mount_identity.h"

namespace marrowfen::Platform {

// One record of a folder listing ("." and ".." are never reported).
struct FolderEntry {
    enum class Type : uint8_t { File, Directory, Symlink, Other };

    std::string_view name;      // valid until the next readBatch on the same reader
    Type type = Type::Other;
    bool failed = false;        // the entry's attributes could not be read: ignore it
    MountIdentity mount;        // folders only: one whose mount differs from the root's is not entered
    uint32_t linkCount = 1;
    int64_t allocated = 0;      // bytes actually allocated (blocks x 512)
    int64_t modifiedSeconds = 0;
    int64_t changedSeconds = 0;  // status change (ctime): a new link to the file sets it
};

// The seam through which the disk scanner reads folders. One reader serves one scan on one
// thread; it is not shared between threads.
class FolderReader {
public:
    virtual ~FolderReader() = default;

    struct Opened {
        int fd = -1;            // -1: could not be opened as a folder
        MountIdentity mount;
    };

    // Opens the scan root as a folder, following a symbolic link given as the root itself.
    virtual Opened openRoot(const char* path) = 0;
    // Opens a subfolder by name relative to its parent, never following a symbolic link.
    // Returns -1 on any failure (no permission, vanished, replaced by a link, no descriptors).
    virtual int openChild(int parentFd, const char* name) = 0;
    // Replaces `out` with the next batch of records of the folder. Returns the number of
    // records (> 0), 0 at the end of the listing, or -1 when the listing failed.
    virtual int readBatch(int fd, std::vector<FolderEntry>& out) = 0;
    // Closes a descriptor returned by openRoot or openChild.
    virtual void close(int fd) = 0;
};

// The Linux reader: getdents64 into one large buffer, then statx on each entry relative to the
// folder's descriptor (no symlink following, no automounts, no sync).
std::unique_ptr<FolderReader> makeFolderReader();

}  // namespace marrowfen::Platform
