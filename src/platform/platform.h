#pragma once

#include <string>

// The Linux layers the rest of the program reaches. Each concern has its own header here.
namespace marrowfen::Platform {

// The root that a whole-disk scan walks: the root file system, entering no other mount but those
// on the way to the home folder that hold its file system (see startup_disk.h).
inline std::string wholeDiskRoot() { return "/"; }

}  // namespace marrowfen::Platform
