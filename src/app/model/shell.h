#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/process_spawn.h"

namespace marrowfen {

// Runs outside tools without a shell, off the calling thread, under a time-out.
// A run has three outcomes callers tell apart: no result (not found or cannot be started),
// a run that timed out, and a finished run with its status and both output texts.
class Shell {
public:
    struct Output {
        // The exit code, or 128 + the signal number when a signal ended the child.
        // `unknownStatus` when the child's end could not be learned (its wait failed): never 0,
        // so such a run is never taken for a success.
        int32_t status = 0;
        QString output;  // standard output, UTF-8 with U+FFFD for invalid sequences
        QString error;   // standard error, likewise
        bool timedOut = false;  // the time-out expired before the child was done
        // A stream passed `outputLimit`: the child was ended then and both texts are left
        // empty. Never a success, whatever the status says.
        bool outputLimitPassed = false;

        bool operator==(const Output&) const = default;
    };
    static constexpr int32_t unknownStatus = Platform::ProcessRun::unknownStatus;
    // Bytes read of each stream of a run.
    static constexpr size_t outputLimit = Platform::ProcessRequest::defaultOutputLimit;

    // Resolves `tool` with `which`, gives the child this process's environment with PATH set to
    // the search path, and runs it on the runner's own thread pool, so long runs (up to
    // 900 seconds) never hold threads that other work needs. Callable from any thread. The
    // future never blocks the caller by itself: continue it with `then(context, ...)` on the main
    // thread, or wait for `result()` from a background task.
    static QFuture<std::optional<Output>> run(const QString& tool, const QStringList& arguments, double timeout);

    // The runner's own threads, never waited for at exit: for work on a tool's output (parsing
    // it) that should not hold the main thread.
    static QThreadPool* pool();

    // An absolute name is returned when it is an executable file; any other name is looked up
    // in `searchPath()`, first match wins.
    static std::optional<QString> which(const QString& name);

    // Starts `path` (argv[0] is the path itself) with Platform::runProcess and collects its
    // output on the calling thread, then decodes it there: stdin from /dev/null, a session of
    // its own without a controlling terminal, no descriptor of ours but 0, 1 and 2; at the
    // time-out, or once a stream passes `outputLimit`, SIGTERM to the group and every
    // descendant, two seconds' grace, then SIGKILL. nullopt when nothing could be started.
    static std::optional<Output> execute(const QString& path, const QStringList& arguments,
                                         const std::map<std::string, std::string>& environment, double timeout);

    // Computed once per process on first use (thread-safe) from the home folder and the path files.
    static const QStringList& searchPath();

    // The search path for a given home folder; `pathsFile` and `pathsFolder` are the extra path
    // files ("/etc/paths", "/etc/paths.d"), each listing one folder per line.
    static QStringList buildSearchPath(const QString& home, const QString& pathsFile = QStringLiteral("/etc/paths"),
                                       const QString& pathsFolder = QStringLiteral("/etc/paths.d"));

    // This process's environment with PATH replaced by the search path.
    static std::map<std::string, std::string> childEnvironment();
};

}  // namespace marrowfen
