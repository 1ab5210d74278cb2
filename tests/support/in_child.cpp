/*
 * Forks, lets the child write its text into a pipe, and has the parent drain that pipe to the end
 * before it reaps the child.
 */
#include "support/in_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/write_all.h"

namespace marrowfen::testing {

ChildRun runInChild(const std::function<std::string()>& work) {
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = work();
        (void)Platform::writeAll(fds[1], out);
        ::_exit(0);
    }
    run.started = true;
    ::close(fds[1]);
    char buffer[512];
    // Reading must come before waitpid: a child whose text exceeds the pipe's capacity blocks in
    // write until someone drains it.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace marrowfen::testing
