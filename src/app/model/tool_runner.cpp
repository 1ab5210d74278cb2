/*
 * Forwards tool runs to Shell::run through a runner without state of its own, so one instance,
 * created on the first call to shell(), serves every caller.
 */
#include "app/model/tool_runner.h"

namespace marrowfen {

namespace {

class ShellRunner final : public ToolRunner {
public:
    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                              double timeout) override {
        return Shell::run(tool, arguments, timeout);
    }
};

}  // namespace

std::shared_ptr<ToolRunner> ToolRunner::shell() {
    static const auto runner = std::make_shared<ShellRunner>();
    return runner;
}

}  // namespace marrowfen
