#include "support/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace marrowfen::testing {

namespace {

constexpr int kNotPermitted = 77;

}  // namespace

std::optional<std::string> inPrivateMounts(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe to the child";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "no child process";
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Private propagation first: otherwise mounts made here could show in the parent's tree.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNotPermitted);
        const std::string out = work();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string in;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) in.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the child did not finish: " + in;
    if (WEXITSTATUS(status) == kNotPermitted) return std::nullopt;
    if (WEXITSTATUS(status) != 0) return "the child failed: " + in;
    return in;
}

void mountOrGiveUp(const std::string& source, const std::string& target, const char* type, unsigned long flags,
                   const char* data) {
    if (::mount(source.c_str(), target.c_str(), type, flags, data) != 0) ::_exit(kNotPermitted);
}

}  // namespace marrowfen::testing
