#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/model/shell.h"

namespace marrowfen {

// The seam between the model and outside tools: the real one is `Shell::run`; tests hand in
// stand-ins. `run` must not block the caller; its future finishes with the run's outcome.
class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    virtual QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                                      double timeout) = 0;

    // Runs through `Shell::run`.
    static std::shared_ptr<ToolRunner> shell();
};

}  // namespace marrowfen
