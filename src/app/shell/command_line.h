#pragma once

#include <optional>

namespace marrowfen {

// --help and --version, answered on the terminal before anything needs a display. The exit
// status when one of them was asked for (after printing the answer), else nothing: every other
// argument is left to Qt's own options.
std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace marrowfen
