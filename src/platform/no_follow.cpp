#include "platform/no_follow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/split.h"

namespace marrowfen::Platform::NoFollow {

namespace {


std::string joinPieces(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += "/" + parts[i];
    return out.empty() ? "/" : out;
}

// Folders on the way are opened as paths only: like a path-based walk, passing through needs
// search permission, not the right to list.
constexpr int kOnTheWay = O_PATH;
constexpr int kToList = O_RDONLY;

// Opens a child folder of `dir`; ELOOP when it is a link (whatever the kernel says first).
int openChild(int dir, const std::string& name, int access) {
    const int fd = ::openat(dir, name.c_str(), access | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int saved = errno;
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        errno = ELOOP;
    } else {
        errno = saved;
    }
    return -1;
}

// Walks the first `count` components; returns the descriptor or -1 (errno, failedAt set).
int walk(const std::vector<std::string>& parts, size_t count, std::string_view trusted, std::string* failedAt) {
    // Start at the trusted folder when the walk goes through it, else at "/".
    const std::vector<std::string> trustedParts = Platform::splitNonEmpty<std::string>(trusted, '/');
    size_t start = 0;
    int fd = -1;
    if (!trusted.empty() && trusted.front() == '/' && !trustedParts.empty() && trustedParts.size() <= count) {
        bool inside = true;
        for (size_t i = 0; i < trustedParts.size() && inside; ++i) inside = parts[i] == trustedParts[i];
        if (inside) {
            fd = ::open(std::string(trusted).c_str(), kOnTheWay | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                if (failedAt) *failedAt = std::string(trusted);
                return -1;
            }
            start = trustedParts.size();
        }
    }
    if (fd < 0) {
        fd = ::open("/", kOnTheWay | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (failedAt) failedAt->assign(1, '/');  // not = "/": GCC 12 -O3 warns falsely (-Wrestrict)
            return -1;
        }
    }
    for (size_t i = start; i < count; ++i) {
        const int next = openChild(fd, parts[i], kOnTheWay);
        const int saved = errno;
        ::close(fd);
        if (next < 0) {
            if (failedAt) *failedAt = joinPieces(parts, i + 1);
            errno = saved;
            return -1;
        }
        fd = next;
    }
    return fd;
}

}  // namespace

Parent openParent(std::string_view path, std::string_view trusted) {
    Parent out;
    const auto parts = Platform::splitNonEmpty<std::string>(path, '/');
    if (path.empty() || path.front() != '/' || parts.empty()) {
        out.error = EINVAL;
        out.failedAt = std::string(path);
        return out;
    }
    for (const auto& p : parts) {
        if (p == "." || p == ".." || p.find('\0') != std::string::npos) {
            out.error = EINVAL;
            out.failedAt = std::string(path);
            return out;
        }
    }
    out.name = parts.back();
    out.fd = walk(parts, parts.size() - 1, trusted, &out.failedAt);
    if (out.fd < 0) out.error = errno;
    return out;
}

int openFolder(std::string_view path, std::string_view trusted, std::string* failedAt) {
    Parent parent = openParent(path, trusted);
    if (!parent.ok()) {
        if (failedAt) *failedAt = parent.failedAt;
        errno = parent.error;
        return -1;
    }
    const int fd = openChild(parent.fd, parent.name, kToList);
    const int saved = errno;
    ::close(parent.fd);
    if (fd < 0) {
        if (failedAt) *failedAt = std::string(path);
        errno = saved;
    }
    return fd;
}

}  // namespace marrowfen::Platform::NoFollow
