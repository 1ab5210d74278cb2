/*
 * Wraps the work in a forked child with its own mount namespace and maps how that child ended to a
 * skip, an error text or the work's own result.
 */
#include "support/private_mounts.h"

#include "support/in_child.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace marrowfen::testing {

namespace {

// Exit status shared by the namespace setup and mountOrGiveUp, so the parent can tell a refusal
// from a failure; work must not exit with it for another reason.
constexpr int kNotPermitted = 77;

}  // namespace

std::optional<std::string> inPrivateMounts(const std::function<std::string()>& work) {
    const ChildRun run = runInChild([&] {
        // Private propagation first: otherwise mounts made here could show in the parent's tree.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNotPermitted);
        return work();
    });
    if (!run.started) return "no child process";
    if (run.exitCode == kNotPermitted) return std::nullopt;
    if (run.exitCode < 0) return "the child did not finish: " + run.output;
    if (run.exitCode != 0) return "the child failed: " + run.output;
    return run.output;
}

void mountOrGiveUp(const std::string& source, const std::string& target, const char* type, unsigned long flags,
                   const char* data) {
    if (::mount(source.c_str(), target.c_str(), type, flags, data) != 0) ::_exit(kNotPermitted);
}

}  // namespace marrowfen::testing
