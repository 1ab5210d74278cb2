#pragma once

#include <string>
#include <string_view>

namespace marrowfen::Platform {

// The system calls a replacement makes. The standard ones act on the disk; a test hands in its
// own to see their order or to fail or stop at any one of them. Each returns what the system
// call does and leaves errno set on failure.
class ReplacementSteps {
public:
    virtual ~ReplacementSteps() = default;
    // mkostemp with O_CLOEXEC: fills in the "XXXXXX" of `pattern`; the descriptor or -1.
    virtual int createTemporary(std::string& pattern);
    virtual bool writeAll(int fd, std::string_view data);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // A descriptor of the folder, readable, for syncing it.
    virtual int openFolder(const std::string& folder);
    virtual int unlink(const std::string& path);
};

// Replaces the file at `path` with `data`, so that readers and a crash find the old content or
// the new, never a part: a temporary ".<name>.XXXXXX" in the same folder (a hidden name whose
// extension is never the target's), written whole and synced, renamed over `path`, then the
// folder synced so that the rename itself survives a power loss. The folder must exist.
// Returns 0, or the errno of the step that failed. A failure before the rename leaves the old
// file as it was and removes the temporary; a failure to sync the folder comes after the rename,
// so the new content is in place but not yet durable.
int replaceFile(const std::string& path, std::string_view data);
int replaceFile(const std::string& path, std::string_view data, ReplacementSteps& steps);

}  // namespace marrowfen::Platform
