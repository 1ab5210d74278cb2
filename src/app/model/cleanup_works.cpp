/*
 * Runs external tools for clean-ups and turns what they report into a CleanupFailure, or into
 * nothing on success. Each function waits for its tool through result(), and none keeps state
 * between calls. Plain runs and volume pruning share toolFailure to read the outcome. Emptying the
 * Trash also compares free space before and after, because exit status 0 alone does not prove that
 * the items went.
 */
#include "app/model/cleanup_works.h"

#include <chrono>
#include <thread>

#include "app/model/cleanup_texts.h"
#include "app/model/developer_tools.h"
#include "core/cleanup.h"
#include "platform/startup_disk.h"

namespace marrowfen::CleanupWorks {
namespace {

constexpr double toolTimeout = 900;
constexpr double fileManagerTimeout = 600;
// The worktree card appears only after this count, so this limit also bounds the wait for the
// card.
constexpr double gitStatusTimeout = 30;

// The three outcomes of a tool run as a clean-up failure (nothing on success).
std::optional<CleanupFailure> toolFailure(const std::optional<Shell::Output>& output, const QString& tool) {
    // The order matters: without output there is nothing to inspect, and a timed-out run is a
    // failure whatever its status says.
    if (!output) return CleanupFailure::other(CleanupTexts::toolNotFound(tool).toStdString());
    if (output->timedOut) return CleanupFailure::other(CleanupTexts::toolTimedOut(tool).toStdString());
    if (output->status == 0) return std::nullopt;
    // Standard error is preferred; standard output is used only when that is empty.
    return CleanupFailure::other(
        DeveloperTools::lastLine(output->error.isEmpty() ? output->output : output->error).toStdString());
}

// An unreadable volume yields 0, which callers cannot tell from a full one.
int64_t freeBytes(const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume) {
    if (auto reading = readVolume(Platform::startupDisk())) return reading->free;
    return 0;
}

}  // namespace

std::optional<CleanupFailure> runTool(ToolRunner& runner, const QString& tool, const QStringList& arguments) {
    return toolFailure(runner.run(tool, arguments, toolTimeout).result(), tool);
}

std::optional<CleanupFailure> pruneUnusedVolumes(ToolRunner& runner) {
    const QString docker = QStringLiteral("docker");
    // Keeps the raw output instead of calling runTool, because the error text decides whether a
    // second run is worthwhile. Any other failure is reported from this first run.
    const auto output = runner.run(docker, {"volume", "prune", "-a", "-f"}, toolTimeout).result();
    // `-a` came with Docker 23; older clients (Debian 12 ships 20.10) reject it, and there
    // plain prune already removes every unused volume.
    const bool rejected = output && !output->timedOut && output->status != 0 &&
                          (output->error.contains(QLatin1String("unknown shorthand flag: 'a'")) ||
                           output->error.contains(QLatin1String("unknown flag: --all")));
    if (rejected) return runTool(runner, docker, {"volume", "prune", "-f"});
    return toolFailure(output, docker);
}

std::optional<CleanupFailure> emptyTrashWithFileManager(
    ToolRunner& runner, const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume,
    int64_t expected) {
    // Must be read before the Trash is emptied, as the later reading is compared with it.
    const int64_t thenFree = freeBytes(readVolume);
    const auto output =
        runner.run(QStringLiteral("gio"), {QStringLiteral("trash"), QStringLiteral("--empty")}, fileManagerTimeout)
            .result();
    if (!output) return CleanupFailure::other(CleanupTexts::fileManagerUnreachable().toStdString());
    if (output->status == 0 && !output->timedOut) {
        // The service frees space in the background; give the volume figures a moment.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        // With 4,000,000,000 bytes expected, freeing 1,500,000,000 is under half and counts as a
        // permission failure. At 1,000,000,000 or less the amount freed is not judged.
        const int64_t freed = freeBytes(readVolume) - thenFree;
        if (expected > 1'000'000'000 && freed < expected / 2) return CleanupFailure::needsFullDiskAccess();
        return std::nullopt;
    }
    if (output->error.contains(QLatin1String("-1743")) ||
        output->error.contains(QLatin1String("not authorized"), Qt::CaseInsensitive))
        return CleanupFailure::needsFinderPermission();
    return CleanupFailure::other(DeveloperTools::lastLine(output->error).toStdString());
}

std::optional<int> uncommittedChanges(ToolRunner& runner, const std::string& path) {
    QStringList arguments;
    // These are options of git itself, so they must come before the status subcommand.
    for (const std::string& option : Cleanup::safeGitOptions) arguments << QString::fromStdString(option);
    arguments << QStringLiteral("-C") << QString::fromStdString(path) << QStringLiteral("status")
              << QStringLiteral("--porcelain");
    const auto output = runner.run(QStringLiteral("/usr/bin/git"), arguments, gitStatusTimeout).result();
    // Returns nothing rather than 0, so that worktreeNote warns instead of implying a clean
    // worktree.
    if (!output || output->status != 0 || output->timedOut) return std::nullopt;
    return int(output->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

}  // namespace marrowfen::CleanupWorks
