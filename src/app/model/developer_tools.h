#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/clock.h"
#include "app/model/list_models.h"
#include "app/model/tool_status.h"
#include "app/model/tool_runner.h"
#include "core/date.h"
#include "core/tool_parsers.h"

namespace marrowfen {

// The live state of Docker's disk usage and of the local Ollama models, as the Developer tab
// shows them. Main thread only; the tool runs happen on the runner's threads.
class DeveloperTools : public QObject {
    Q_OBJECT

public:
    using StateKind = ToolStatus::Kind;

    // What one tool's last run gave. `ready` carries the parsed output, `failed` the last line
    // of the tool's error text. No equality: every assignment notifies.
    template <typename Data>
    class ToolState {
    public:
        static ToolState ready(Data data) { return ToolState(StateKind::ready, std::move(data), {}); }
        static ToolState failed(QString line) { return ToolState(StateKind::failed, {}, std::move(line)); }
        static ToolState unknown() { return ToolState(StateKind::unknown, {}, {}); }
        static ToolState checking() { return ToolState(StateKind::checking, {}, {}); }
        static ToolState notInstalled() { return ToolState(StateKind::notInstalled, {}, {}); }
        static ToolState notRunning() { return ToolState(StateKind::notRunning, {}, {}); }

        ToolState() = default;  // unknown
        StateKind kind() const { return kind_; }
        bool isReady() const { return kind_ == StateKind::ready; }
        // The rows of a ready state; empty for every other state.
        const Data& data() const { return data_; }
        // The failure line of a failed state; empty for every other state.
        const QString& failure() const { return failure_; }

    private:
        ToolState(StateKind kind, Data data, QString failure)
            : kind_(kind), data_(std::move(data)), failure_(std::move(failure)) {}
        StateKind kind_ = StateKind::unknown;
        Data data_{};
        QString failure_;
    };

    using DockerState = ToolState<std::vector<DevTools::DockerUsage>>;
    using OllamaState = ToolState<std::vector<DevTools::OllamaModel>>;

    // Rows: a DockerUsageList, an OllamaModelList.
    Q_PROPERTY(marrowfen::ToolStatus* docker READ dockerStatus CONSTANT)
    Q_PROPERTY(marrowfen::ToolStatus* ollama READ ollamaStatus CONSTANT)
    // Bytes, as double for QML (exact to 2^53).
    Q_PROPERTY(double dockerReclaimable READ dockerReclaimableNumber NOTIFY dockerChanged)
    Q_PROPERTY(double dockerVolumesReclaimable READ dockerVolumesReclaimableNumber NOTIFY dockerChanged)

    // Seconds within which `refreshIfNeeded` does not start another refresh.
    static constexpr double refreshInterval = 120;

    // Null arguments mean the real ones: tools through `Shell::run`, the system clock.
    explicit DeveloperTools(std::shared_ptr<ToolRunner> runner = {}, std::shared_ptr<Clock> clock = {},
                            QObject* parent = nullptr);

    const DockerState& docker() const { return docker_; }
    const OllamaState& ollama() const { return ollama_; }
    ToolStatus* dockerStatus() const { return dockerStatus_; }
    ToolStatus* ollamaStatus() const { return ollamaStatus_; }

    // Bytes a prune could free: 0 unless Docker is ready; the rows other than "Local Volumes",
    // and that row alone.
    qint64 dockerReclaimable() const;
    qint64 dockerVolumesReclaimable() const;
    double dockerReclaimableNumber() const { return double(dockerReclaimable()); }
    double dockerVolumesReclaimableNumber() const { return double(dockerVolumesReclaimable()); }

    // Refreshes unless a refresh started less than two minutes ago.
    Q_INVOKABLE void refreshIfNeeded();
    // Starts both tools at once and returns without waiting.
    Q_INVOKABLE void refresh();
    // Each refreshes one tool; the future finishes on the main thread once its new state is
    // set (cancelled when this object is gone first), so a continuation without a context runs
    // there. A ready state keeps its old rows until then; any other state shows `checking`
    // meanwhile. The output is parsed on the runner's threads.
    QFuture<void> refreshDocker();
    QFuture<void> refreshOllama();

    // The last non-empty line of a tool's error text without surrounding blanks and tabs, or
    // "Unknown error" when there is none.
    static QString lastLine(const QString& errorText);
    // The failure line of a run whose output passed the runner's limit.
    static QString outputTooLong();

signals:
    void dockerChanged();
    void ollamaChanged();

private:
    void setDocker(DockerState state);
    void setOllama(OllamaState state);

    std::shared_ptr<ToolRunner> runner_;
    std::shared_ptr<Clock> clock_;
    DockerState docker_;
    OllamaState ollama_;
    DockerUsageList* dockerRows_;
    OllamaModelList* ollamaRows_;
    ToolStatus* dockerStatus_;
    ToolStatus* ollamaStatus_;
    std::optional<Date> lastRefresh_;
};

}  // namespace marrowfen
