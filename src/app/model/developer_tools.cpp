#include "app/model/developer_tools.h"

#include <QPointer>
#include <QPromise>

#include "app/model/locale_format.h"
#include "app/model/main_thread.h"
#include "core/saturating.h"

namespace marrowfen {

namespace {

// The first rule that applies: not startable, output past the limit, a clean run, an unreachable daemon or a hang,
// else a failure worded from the error text. The output counts only for a clean run.
template <typename State, typename Parse>
State stateFrom(const std::optional<Shell::Output>& run, Parse parse) {
    if (!run) return State::notInstalled();
    if (run->outputLimitPassed) return State::failed(DeveloperTools::outputTooLong());
    if (run->status == 0 && !run->timedOut) return State::ready(parse(run->output.toStdString()));
    if (run->timedOut || DevTools::isConnectionError(run->error.toStdString())) return State::notRunning();
    return State::failed(DeveloperTools::lastLine(run->error));
}

}  // namespace

DeveloperTools::DeveloperTools(std::shared_ptr<ToolRunner> runner, std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      runner_(runner ? std::move(runner) : ToolRunner::shell()),
      clock_(clock ? std::move(clock) : Clock::system()),
      dockerRows_(new DockerUsageList(this)),
      ollamaRows_(new OllamaModelList(this)),
      dockerStatus_(new ToolStatus(dockerRows_, this)),
      ollamaStatus_(new ToolStatus(ollamaRows_, this)) {}

qint64 DeveloperTools::dockerReclaimable() const {
    int64_t sum = 0;
    // With 3,000 reclaimable for images, 1,000 for the build cache and 2,000 for volumes this
    // gives 4,000, and dockerVolumesReclaimable gives 2,000; no row counts in both.
    if (docker_.isReady())
        for (const auto& row : docker_.data())
            if (!row.isVolumes()) sum = detail::saturatingAdd(sum, row.reclaimable);
    return sum;
}

qint64 DeveloperTools::dockerVolumesReclaimable() const {
    int64_t sum = 0;
    if (docker_.isReady())
        for (const auto& row : docker_.data())
            if (row.isVolumes()) sum = detail::saturatingAdd(sum, row.reclaimable);
    return sum;
}

void DeveloperTools::refreshIfNeeded() {
    if (lastRefresh_) {
        const double elapsed = clock_->now().since(*lastRefresh_);
        // A clock set back makes the last refresh look recent for as long as it was set back;
        // count that as stale rather than showing old figures for hours.
        if (elapsed >= 0 && elapsed < refreshInterval) return;
    }
    refresh();
}

void DeveloperTools::refresh() {
    // Stamped at the start, so a second refreshIfNeeded while the tools still run starts nothing.
    // A failed run counts as a refresh too.
    lastRefresh_ = clock_->now();
    refreshDocker();
    refreshOllama();
}

namespace {

// Parses the run's output on the runner's threads and hands the state to `set` on the main
// thread; the future finishes once it is set (or is cancelled when the object is gone by then).
template <typename State, typename Parse>
QFuture<void> settle(QFuture<std::optional<Shell::Output>> run, DeveloperTools* target, Parse parse,
                     void (*set)(DeveloperTools&, State)) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    QPointer<DeveloperTools> guard(target);
    run.then(Shell::pool(), [guard, promise, parse, set](const std::optional<Shell::Output>& output) {
        auto state = std::make_shared<State>(stateFrom<State>(output, parse));
        MainThread::post(guard, [promise, state, set](DeveloperTools& dev) {
            set(dev, std::move(*state));
            promise->finish();
        });
    });
    return done;
}

}  // namespace

QFuture<void> DeveloperTools::refreshDocker() {
    if (!docker_.isReady()) setDocker(DockerState::checking());
    return settle<DockerState>(
        runner_->run(QStringLiteral("docker"), {"system", "df", "--format", "{{json .}}"}, 30), this,
        [](const std::string& out) { return DevTools::parseDockerDF(out); },
        [](DeveloperTools& dev, DockerState state) { dev.setDocker(std::move(state)); });
}

QFuture<void> DeveloperTools::refreshOllama() {
    if (!ollama_.isReady()) setOllama(OllamaState::checking());
    return settle<OllamaState>(
        runner_->run(QStringLiteral("ollama"), {"list"}, 15), this,
        [](const std::string& out) { return DevTools::parseOllamaList(out); },
        [](DeveloperTools& dev, OllamaState state) { dev.setOllama(std::move(state)); });
}

QString DeveloperTools::outputTooLong() {
    return tr("its output passed %1, so it was stopped.").arg(formatBytes(qint64(Shell::outputLimit)));
}

QString DeveloperTools::lastLine(const QString& errorText) {
    // Empty pieces are skipped: "error\n  denied \n\n" ends in the piece "  denied ", which is
    // trimmed to "denied" below.
    const QStringList pieces = errorText.split(u'\n', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return tr("Unknown error");
    const QString& last = pieces.last();
    qsizetype start = 0, end = last.size();
    while (start < end && (last[start] == u' ' || last[start] == u'\t')) ++start;
    while (end > start && (last[end - 1] == u' ' || last[end - 1] == u'\t')) --end;
    return last.mid(start, end - start);
}

void DeveloperTools::setDocker(DockerState state) {
    docker_ = std::move(state);
    // data() is empty in every state but ready, so leaving ready also empties the rows.
    dockerRows_->assign(docker_.data());
    dockerStatus_->set(docker_.kind(), docker_.failure());
    emit dockerChanged();
}

void DeveloperTools::setOllama(OllamaState state) {
    ollama_ = std::move(state);
    ollamaRows_->assign(ollama_.data());
    ollamaStatus_->set(ollama_.kind(), ollama_.failure());
    emit ollamaChanged();
}

}  // namespace marrowfen
