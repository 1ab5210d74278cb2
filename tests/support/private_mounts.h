#pragma once

#include <functional>
#include <optional>
#include <string>

namespace marrowfen::testing {

// Runs `work` in a forked child inside a private mount namespace of its own, so mounts made
// there vanish with the child and nothing outside ever sees them. `work` returns "" when it
// passed, else what went wrong. Returns that text, or nothing when the namespace could not be
// made or `work` called `mountOrGiveUp` on a mount the system refused (the test should skip).
std::optional<std::string> inPrivateMounts(const std::function<std::string()>& work);

// In the child: mounts (mount(2) arguments) or ends the child as "not permitted here".
void mountOrGiveUp(const std::string& source, const std::string& target, const char* type, unsigned long flags,
                   const char* data = nullptr);

}  // namespace marrowfen::testing
