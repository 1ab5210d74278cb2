#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <vector>

#include "app/model/tool_runner.h"

namespace marrowfen::Gallery {

// What Docker and Ollama answer in a gallery shot. No process ever runs: a shot must not
// depend on, or touch, the machine's own tools.
enum class ToolScene {
    none,           // neither tool is installed
    checking,       // both runs never end
    notRunning,     // both daemons stopped
    failed,         // Docker refuses its socket; Ollama fails
    ready,          // Docker's usual four rows, two Ollama models
    readyEmpty,     // Docker answers with no rows; no Ollama model
    pruning,        // as ready, with Docker's prune and volume removal under way
};

class CannedTools final : public ToolRunner {
public:
    explicit CannedTools(ToolScene scene) : scene_(scene) {}
    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                              double timeout) override;

private:
    ToolScene scene_;
    std::vector<std::unique_ptr<QPromise<std::optional<Shell::Output>>>> pending_;
};

}  // namespace marrowfen::Gallery
