/*
 * Turns raw kernel directory records into FolderEntry values with their attributes. A caller opens
 * the root, reads batches from its descriptor until 0 or -1, opens subfolders relative to it, and
 * closes the descriptors itself. Names in a batch point into the reader's single buffer, so a read
 * on any descriptor ends the life of the names from the previous batch, whichever folder they came
 * from.
 */
#include "platform/folder_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace marrowfen::Platform {

namespace {

// The kernel's getdents64 record: u64 inode, s64 offset, u16 record length, u8 type, then the
// NUL-terminated name.
constexpr size_t kRecordLengthOffset = 16;
constexpr size_t kNameOffset = 19;

constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_MTIME | STATX_BLOCKS | STATX_MNT_ID;
constexpr int kStatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
constexpr size_t kBufferSize = 256 * 1024;

bool isDot(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

class LinuxFolderReader final : public FolderReader {
public:
    LinuxFolderReader() : buffer_(new char[kBufferSize]) {}

    Opened openRoot(const char* path) override {
        const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return {};
        struct statx st {};
        if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_MNT_ID, &st) != 0) {
            ::close(fd);
            return {};
        }
        return {fd, mountIdentity(st)};
    }

    int openChild(int parentFd, const char* name) override {
        return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    int readBatch(int fd, std::vector<FolderEntry>& out) override {
        out.clear();
        // A batch holding only "." and ".." is not the end of the listing: read on.
        while (out.empty()) {
            const long n = ::syscall(SYS_getdents64, fd, buffer_.get(), kBufferSize);
            if (n < 0) return -1;
            if (n == 0) return 0;
            for (long offset = 0; offset < n;) {
                const char* record = buffer_.get() + offset;
                unsigned short length = 0;
                std::memcpy(&length, record + kRecordLengthOffset, sizeof length);
                // A zero length would leave the offset where it is and loop forever on the same
                // record.
                if (length == 0) break;
                // Advancing before the dot test lets `continue` go on to the next record.
                offset += length;
                const char* name = record + kNameOffset;
                if (isDot(name)) continue;
                out.push_back(describe(fd, name));
            }
        }
        // The smallest record takes 24 bytes (19 of header, a one-letter name and its NUL, rounded
        // up to 8), so a batch holds at most 10922 entries and the cast fits.
        return static_cast<int>(out.size());
    }

    void close(int fd) override { ::close(fd); }

private:
    static FolderEntry describe(int fd, const char* name) {
        FolderEntry entry;
        entry.name = std::string_view(name);
        struct statx st {};
        // An entry may vanish between the listing and this call; it still goes into the batch,
        // with only its name and `failed` set.
        if (::statx(fd, name, kStatxFlags, kStatxMask, &st) != 0) {
            entry.failed = true;
            return entry;
        }
        const mode_t mode = st.stx_mode;
        if (S_ISDIR(mode)) {
            entry.type = FolderEntry::Type::Directory;
            entry.mount = mountIdentity(st);
            return entry;
        }
        entry.type = S_ISREG(mode) ? FolderEntry::Type::File
                   : S_ISLNK(mode) ? FolderEntry::Type::Symlink
                                   : FolderEntry::Type::Other;
        entry.linkCount = st.stx_nlink;
        // stx_blocks counts 512-byte units whatever the file system's own block size: 8 blocks are
        // 4096 bytes.
        entry.allocated = static_cast<int64_t>(st.stx_blocks) * 512;
        entry.modifiedSeconds = st.stx_mtime.tv_sec;
        entry.changedSeconds = st.stx_ctime.tv_sec;
        return entry;
    }

    std::unique_ptr<char[]> buffer_;
};

}  // namespace

std::unique_ptr<FolderReader> makeFolderReader() { return std::make_unique<LinuxFolderReader>(); }

}  // namespace marrowfen::Platform
