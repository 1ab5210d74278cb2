#pragma once

#include <functional>
#include <optional>
#include <string>

namespace marrowfen::testing {

// Runs `work` in a forked child that gave up root for the unprivileged user 65534 ("nobody"),
// so that permission checks apply (tests run as root in CI, and root reads everything). Returns
// what `work` returned, or nothing when the child could not drop its privileges.
std::optional<std::string> asNobody(const std::function<std::string()>& work);

}  // namespace marrowfen::testing
