#pragma once

#include <string>

// Linux stand-ins for the other platform's interfaces. Each concern has its own header here.
namespace marrowfen::Platform {

// The root that a whole-disk scan walks: the root file system, not entered across mounts.
inline std::string wholeDiskRoot() { return "/"; }

}  // namespace marrowfen::Platform
