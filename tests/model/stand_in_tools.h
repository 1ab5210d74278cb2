#pragma once

#include <QFileInfo>
#include <QFuture>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/tool_runner.h"
#include "support/temp_tree.h"

namespace marrowfen::testing {

// Runs tools as the real runner does, but finds named tools only in a folder the test fills
// with small scripts, never on the machine's own search path (a real `docker` there must not
// be pruned by a test). Absolute tools ("/usr/bin/git") run unchanged. Every run is recorded.
class StandInTools final : public ToolRunner {
public:
    struct Call {
        QString tool;
        QStringList arguments;
        double timeout = 0;
    };

    explicit StandInTools(std::string bin) : bin_(QString::fromStdString(bin)) {}

    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments,
                                              double timeout) override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({tool, arguments, timeout});
        }
        const QString path = tool.startsWith(QLatin1Char('/')) ? tool : bin_ + QLatin1Char('/') + tool;
        if (!QFileInfo(path).isExecutable()) return QtFuture::makeReadyFuture(std::optional<Shell::Output>());
        auto environment = Shell::childEnvironment();
        environment["PATH"] = bin_.toStdString() + ":/usr/bin:/bin";
        // Stand-ins finish at once, so running them right here keeps the tests simple.
        return QtFuture::makeReadyFuture(Shell::execute(path, arguments, environment, std::min(timeout, maxTimeout)));
    }

    // Caps every run's time-out, so a test sees a time-out without waiting minutes for it.
    double maxTimeout = 1e9;

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The argument lists of every run of `tool`, in order.
    std::vector<QStringList> runsOf(const QString& tool) const {
        std::vector<QStringList> out;
        for (const Call& call : calls())
            if (call.tool == tool) out.push_back(call.arguments);
        return out;
    }

private:
    QString bin_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// Writes an executable shell script named `name` into `bin` (relative to `tree`).
inline void standInScript(const TempTree& tree, const std::string& bin, const std::string& name,
                          const std::string& body) {
    const std::string relative = bin + "/" + name;
    tree.text(relative, "#!/bin/sh\n" + body);
    QFile::setPermissions(QString::fromStdString(tree.at(relative)),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace marrowfen::testing
