#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace marrowfen::Platform {

// What to start. `program` is a path (no search); argv[0] is the program itself.
struct ProcessRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // the child's whole environment
    double timeout = 0;  // seconds; zero, negative or NaN ends the run at once
    double grace = 2;    // seconds between SIGTERM and SIGKILL once the time-out has passed
};

struct ProcessRun {
    // The exit code, or 128 + the signal number when a signal ended the child.
    // `unknownStatus` when the child's end could not be learned (its wait failed): never 0,
    // so such a run is never taken for a success.
    int32_t status = 0;
    std::string output;  // standard output, the bytes as they came
    std::string error;   // standard error, likewise
    bool timedOut = false;  // the time-out expired before the child was done
    static constexpr int32_t unknownStatus = -1;
};

// Starts the program with posix_spawn and collects both its outputs on the calling thread.
// The child gets stdin from /dev/null, its own process group, default signal actions, no
// blocked signals and no descriptor of ours but 0, 1 and 2 (also none that another library
// opened without close-on-exec). At the time-out the group gets SIGTERM, up to `grace`
// seconds, then SIGKILL, which also ends whatever the program left running in its group. The
// deadline holds for a child that closed both pipes but keeps running. Nothing when the
// program could not be started. Blocks for up to timeout + grace; any thread.
std::optional<ProcessRun> runProcess(const ProcessRequest& request);

}  // namespace marrowfen::Platform
