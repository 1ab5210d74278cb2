/*
 * Writes a file by way of a temporary neighbour and a rename, with every system call going through
 * a ReplacementSteps object. The two-argument replaceFile supplies the standard steps, which
 * forward to the system, and the three-argument one holds the sequence. Steps report failure
 * through errno, which is copied into the result before a later call can overwrite it.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/write_all.h"

namespace marrowfen::Platform {

int ReplacementSteps::createTemporary(std::string& pattern) { return ::mkostemp(pattern.data(), O_CLOEXEC); }
bool ReplacementSteps::writeAll(int fd, std::string_view data) { return Platform::writeAll(fd, data); }
int ReplacementSteps::sync(int fd) { return ::fsync(fd); }
int ReplacementSteps::close(int fd) { return ::close(fd); }
int ReplacementSteps::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int ReplacementSteps::openFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
int ReplacementSteps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

namespace {

// errno of the step that just failed; never 0, so a failure is never read as success.
int failure() { return errno != 0 ? errno : EIO; }

}  // namespace

int replaceFile(const std::string& path, std::string_view data) {
    ReplacementSteps system;
    return replaceFile(path, data, system);
}

int replaceFile(const std::string& path, std::string_view data, ReplacementSteps& steps) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return EISDIR;
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // "a/b" gives the folder "a", "/b" gives "/", and a bare "b" gives ".".
    const std::string folder = prefix.empty() ? "." : prefix.size() == 1 ? prefix : prefix.substr(0, slash);

    std::string temporary = prefix + "." + name + ".XXXXXX";
    // Cleared so that a step failing without setting errno yields EIO, not a stale code.
    errno = 0;
    const int fd = steps.createTemporary(temporary);
    if (fd < 0) return failure();
    int error = 0;
    // Synced before the rename, so the new name cannot reach the disk ahead of its content.
    if (!steps.writeAll(fd, data) || steps.sync(fd) != 0) error = failure();
    // The descriptor is closed even after a failed write, but the first error is the one kept.
    if (steps.close(fd) != 0 && error == 0) error = failure();
    if (error == 0 && steps.rename(temporary, path) != 0) error = failure();
    if (error != 0) {
        steps.unlink(temporary);
        return error;
    }

    const int dir = steps.openFolder(folder);
    if (dir < 0) return failure();
    // EINVAL: a file system that cannot sync folders; there is nothing more to do.
    error = steps.sync(dir) == 0 || errno == EINVAL ? 0 : failure();
    steps.close(dir);
    return error;
}

}  // namespace marrowfen::Platform
