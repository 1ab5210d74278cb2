// The panel's first frame after a show, the first time and later, and the resident memory with
// the panel shown once over a large snapshot. Runs on a real X server (the desktop_bench.sh
// stack, or any DISPLAY): the panel is the program's own (root view, window), the model the
// real one over a snapshot of TREE (default /usr) saved into a temporary store.
// Usage: panel_bench [--tree PATH] [--shows N]

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/app_model.h"
#include "app/model/snapshot_history.h"
#include "app/shell/panel_window.h"
#include "app/shell/root_view.h"
#include "app/shell/shell_app.h"
#include "app/views/engine_setup.h"
#include "core/disk_scanner.h"
#include "core/snapshot_store.h"
#include "core/volume_status.h"

using namespace marrowfen;

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    QGuiApplication app(argc, argv);
    std::string tree = "/usr";
    int shows = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--tree") tree = argv[i + 1];
        if (flag == "--shows") shows = std::max(2, std::atoi(argv[i + 1]));
    }

    // A snapshot of the tree, saved where the model looks at start.
    QElapsedTimer scanTimer;
    scanTimer.start();
    DiskScanner::Options options;
    options.minNodeSize = AppModel::minNodeSize;
    auto scanned = DiskScanner::scan(tree, options);
    if (!scanned) {
        std::fprintf(stderr, "cannot scan %s\n", tree.c_str());
        return 1;
    }
    const auto volume = VolumeStatus::current(tree);
    const Date now = Date::now();
    const int64_t files = scanned->fileCount;
    Snapshot snapshot(now, scanTimer.elapsed() / 1000.0, std::move(scanned->root), files,
                      volume ? volume->free : 0, volume ? volume->total : 0, AppModel::minNodeSize, std::nullopt, now);
    if (std::holds_alternative<SnapshotStore::Error>(SnapshotStore::standard().save(snapshot))) {
        std::fprintf(stderr, "cannot save the snapshot\n");
        return 1;
    }
    std::printf("snapshot of %s: %lld files, scanned in %.1f s\n", tree.c_str(), static_cast<long long>(files),
                scanTimer.elapsed() / 1000.0);

    const long before = residentKiB();
    AppModel model(SnapshotStore::standard());
    model.start();
    if (!QTest::qWaitFor([&] { return model.snapshots()->shown() != nullptr; }, 60000)) {
        std::fprintf(stderr, "the snapshot did not load\n");
        return 1;
    }

    QQmlEngine engine;
    Views::prepareEngine(engine);
    RootView root(&engine, ShellApp::rootViewSource());
    QQuickItem* item = root.create(&model, false);
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(root.errorString()));
        return 1;
    }
    PanelWindow panel(item);
    std::vector<double> later;
    double first = 0;
    for (int i = 0; i < shows; ++i) {
        bool framed = false;
        auto connection = QObject::connect(panel.window(), &QQuickWindow::frameSwapped, [&] { framed = true; });
        QElapsedTimer shown;
        shown.start();
        panel.showAt(QRect(100, 30, 460, 700), true);
        if (!QTest::qWaitFor([&] { return framed; }, 10000)) {
            std::fprintf(stderr, "no frame after show %d\n", i);
            return 1;
        }
        const double ms = shown.nsecsElapsed() / 1e6;
        QObject::disconnect(connection);
        if (i == 0)
            first = ms;
        else
            later.push_back(ms);
        QTest::qWait(200);  // the fade runs out
        panel.hide();
        QTest::qWait(100);
    }
    std::printf("show -> first frame: first %.1f ms, later median %.1f ms (%d shows)\n", first, median(later), shows);
    std::printf("resident memory: %.1f MiB with the panel shown once (%.1f MiB before the model)\n",
                residentKiB() / 1024.0, before / 1024.0);
    return 0;
}
