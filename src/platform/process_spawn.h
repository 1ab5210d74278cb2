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
    // Bytes kept of each output stream; a tool that passes it is ended like one that timed out.
    size_t outputLimit = defaultOutputLimit;

    // Far more than any tool run here prints in normal use.
    static constexpr size_t defaultOutputLimit = 16 * 1024 * 1024;
};

struct ProcessRun {
    // The exit code, or 128 + the signal number when a signal ended the child.
    // `unknownStatus` when the child's end could not be learned (its wait failed): never 0,
    // so such a run is never taken for a success.
    int32_t status = 0;
    std::string output;  // standard output, the bytes as they came
    std::string error;   // standard error, likewise
    bool timedOut = false;  // the time-out expired before the child was done
    // One stream passed the output limit: the child was ended then, and that stream holds the
    // first `outputLimit` bytes. Never a success, whatever the status says.
    bool outputLimitPassed = false;
    static constexpr int32_t unknownStatus = -1;
};

// Starts the program with posix_spawn and collects both its outputs on the calling thread.
// The child gets stdin from /dev/null, a session and process group of its own with no
// controlling terminal (so it cannot reach the terminal we were started from), default signal
// actions, no blocked signals and no descriptor of ours but 0, 1 and 2 (also none that another
// library opened without close-on-exec). At the time-out, or when a stream passes the output
// limit, the group and every descendant of the program get SIGTERM, up to `grace` seconds,
// then SIGKILL. Descendants that left the group or session are found too: on the first run
// this process becomes a child subreaper, so orphans of the program's tree are reparented to
// us rather than to init, and the runner reaps those it ends (and zombies such orphans leave).
// The deadline holds for a child that closed both pipes but keeps running. Nothing when the
// program could not be started. Blocks for up to timeout + grace; any thread.
std::optional<ProcessRun> runProcess(const ProcessRequest& request);

}  // namespace marrowfen::Platform
