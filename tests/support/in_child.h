#pragma once

#include <functional>
#include <string>

namespace marrowfen::testing {

// What a forked child gave back: the text its work returned, and how it ended.
struct ChildRun {
    bool started = false;  // false when no pipe or child could be made
    int exitCode = -1;     // the child's exit status; -1 when it did not exit normally
    std::string output;
};

// Runs `work` in a forked child and hands its text back through a pipe. The child exits 0 once
// the text is written; `work` may end the child earlier with _exit(code) to report `code`.
ChildRun runInChild(const std::function<std::string()>& work);

}  // namespace marrowfen::testing
