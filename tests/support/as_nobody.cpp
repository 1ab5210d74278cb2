/*
 * Drops root inside a forked child before the work runs, and passes its output on only after a
 * clean exit.
 */
#include "support/as_nobody.h"

#include <grp.h>
#include <unistd.h>

#include "support/in_child.h"

namespace marrowfen::testing {

std::optional<std::string> asNobody(const std::function<std::string()>& work) {
    constexpr int notDropped = 77;
    const ChildRun run = runInChild([&] {
        // Groups go first, because after setuid() the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(notDropped);
        return work();
    });
    if (!run.started || run.exitCode != 0) return std::nullopt;
    return run.output;
}

}  // namespace marrowfen::testing
