/*
 * Runs docker, git and other command-line tools through a ToolRunner, waits for each run to end,
 * and turns its outcome into a value: a failure with a readable line, a count, or nothing. No
 * state is kept between calls, so the runner passed in is the only thing they share.
 */
#include "app/model/cleanup_works.h"

#include "app/model/cleanup_texts.h"
#include "app/model/developer_tools.h"
#include "core/cleanup.h"

namespace marrowfen::CleanupWorks {
namespace {

constexpr double toolTimeout = 900;
constexpr double gitStatusTimeout = 30;

// The three outcomes of a tool run as a clean-up failure (nothing on success).
std::optional<CleanupFailure> toolFailure(const std::optional<Shell::Output>& output, const QString& tool) {
    // The order matters: status and texts count only once the run is known to have started, stayed
    // within the output limit and ended in time.
    if (!output) return CleanupFailure::other(CleanupTexts::toolNotFound(tool).toStdString());
    if (output->outputLimitPassed)
        return CleanupFailure::other(CleanupTexts::toolPrintedTooMuch(tool, Shell::outputLimit).toStdString());
    if (output->timedOut) return CleanupFailure::other(CleanupTexts::toolTimedOut(tool).toStdString());
    if (output->status == 0) return std::nullopt;
    // Some tools print their error on standard output, so that is used when the error text is
    // empty.
    return CleanupFailure::other(
        DeveloperTools::lastLine(output->error.isEmpty() ? output->output : output->error).toStdString());
}

}  // namespace

std::optional<CleanupFailure> runTool(ToolRunner& runner, const QString& tool, const QStringList& arguments) {
    return toolFailure(runner.run(tool, arguments, toolTimeout).result(), tool);
}

std::optional<CleanupFailure> pruneUnusedVolumes(ToolRunner& runner) {
    const QString docker = QStringLiteral("docker");
    const auto output = runner.run(docker, {"volume", "prune", "-a", "-f"}, toolTimeout).result();
    // `-a` came with Docker 23; older clients (Debian 12 ships 20.10) reject it, and there
    // plain prune already removes every unused volume.
    const bool rejected = output && !output->timedOut && !output->outputLimitPassed && output->status != 0 &&
                          (output->error.contains(QLatin1String("unknown shorthand flag: 'a'")) ||
                           output->error.contains(QLatin1String("unknown flag: --all")));
    // The second run has its own time-out, so the two together can block for up to 1800 seconds.
    if (rejected) return runTool(runner, docker, {"volume", "prune", "-f"});
    return toolFailure(output, docker);
}

std::optional<int> uncommittedChanges(ToolRunner& runner, const std::string& path) {
    QStringList arguments;
    for (const std::string& option : Cleanup::safeGitOptions) arguments << QString::fromStdString(option);
    arguments << QStringLiteral("-C") << QString::fromStdString(path) << QStringLiteral("status")
              << QStringLiteral("--porcelain");
    const auto output = runner.run(QStringLiteral("/usr/bin/git"), arguments, gitStatusTimeout).result();
    // Nothing means unknown, which a caller must keep apart from 0, a worktree without changes.
    if (!output || output->status != 0 || output->timedOut || output->outputLimitPassed) return std::nullopt;
    return int(output->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

}  // namespace marrowfen::CleanupWorks
