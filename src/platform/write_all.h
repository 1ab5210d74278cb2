#pragma once

#include <string_view>

namespace marrowfen::Platform {

// Writes all of `data` to `fd`, going on after short writes and interruptions. False with errno
// set when a write fails; a write that makes no progress counts as failed (EIO), so a full or
// odd target never makes this spin.
bool writeAll(int fd, std::string_view data);

}  // namespace marrowfen::Platform
