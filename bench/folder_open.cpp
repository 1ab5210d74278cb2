// Opening a folder of 5,000 child nodes in the Folders tab, drawn: the real tab in a window the
// size of the main window, over a real AppModel showing a made-up snapshot. Times the tap's
// effect (the navigation's folder path set) to the window's first frame swapped with the new
// list, counts the delegates that frame made (the list is virtualised: 500 or more is a fault,
// exit status 1), and reads the resident memory before the first open and at its first frame.
// Then back to the root and open again, several times. A last line times the child list model
// alone. Renders as the app does: software unless QT_QUICK_BACKEND says otherwise.
// Usage: folder_open [--opens N] [--children N] [--smoke]
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/model/detached_pool.h"
#include "app/model/app_model.h"
#include "app/model/navigation.h"
#include "app/model/snapshot_history.h"
#include "app/presenters/folder_browser.h"
#include "app/views/engine_setup.h"
#include "app/views/format.h"
#include "app/views/qml_modules.h"
#include "core/snapshot_store.h"
#include "kit/theme/theme.h"

using namespace marrowfen;

namespace {

constexpr QSize kMainWindow{460, 700};
constexpr int kDelegateLimit = 500;

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return 0;
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Node file(std::string name, int64_t size, int64_t modified) {
    Node node;
    node.name = std::move(name);
    node.size = size;
    node.modified = Date::fromUnix(static_cast<double>(modified));
    return node;
}

Node folder(std::string name, std::vector<Node> children, int64_t unlisted = 0) {
    Node node;
    node.name = std::move(name);
    node.isDirectory = true;
    node.size = unlisted;
    for (const Node& child : children) {
        node.size += child.size;
        node.fileCount += child.isDirectory ? child.fileCount : 1;
    }
    node.children = std::move(children);
    node.sortChildren();
    return node;
}

// The home folder `home` with a few folders, one of them "big": `count` child nodes, every
// fifth a folder that opens (one file inside), all above the 20 MB node size, plus 15 MB of
// small files so the "Other small items" row shows.
Snapshot syntheticSnapshot(const std::string& home, int count) {
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    std::vector<Node> children;
    children.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int64_t size = 25'000'000 + int64_t{count - i} * 7'919;
        if (i % 5 == 0)
            children.push_back(folder("folder-" + std::to_string(i), {file("part.bin", size, now - i * 3'600)}));
        else
            children.push_back(file("file-" + std::to_string(i) + ".bin", size, now - i * 3'600));
    }
    Node root = folder(home, {
                                 folder("big", std::move(children), 15'000'000),
                                 folder("Videos", {file("holiday.mkv", 8'400'000'000, now - 40 * 86'400)}),
                                 folder("Downloads", {file("disk.iso", 3'900'000'000, now - 12 * 86'400)}),
                             });
    const int64_t files = root.fileCount;
    const Date date = Date::fromUnix(static_cast<double>(now - 3'600));
    return Snapshot(date, 12.0, std::move(root), files, 45'000'000'000, 500'000'000'000, AppModel::minNodeSize,
                    std::nullopt, date);
}

void settle(int milliseconds) {
    QThreadPool::globalInstance()->waitForDone();
    detachedPool().waitForDone();
    QTest::qWait(milliseconds);
}

struct Frame {
    double ms = -1;      // the path set → the first frame swapped after it
    int count = 0;       // the list's rows at that frame
    int delegates = 0;   // delegates alive then
    QString title;       // the header's title then
    bool smallItems = false;
};

// The delegates made for the list's rows (the header, footer and card are not delegates).
int delegatesIn(QQuickItem* list) {
    auto* content = list->property("contentItem").value<QQuickItem*>();
    if (!content) return 0;
    int delegates = 0;
    for (QQuickItem* item : content->childItems())
        if (item->metaObject()->indexOfProperty("opens") >= 0 && item->metaObject()->indexOfProperty("fraction") >= 0)
            ++delegates;
    return delegates;
}

QString textOf(QQuickItem* under, const char* name) {
    auto* item = under ? under->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
    return item ? item->property("text").toString() : QString();
}

// Sets the folder path and waits for the first frame swapped after it.
std::optional<Frame> open(QQuickWindow& window, AppModel& model, QQuickItem* list, const QString& path) {
    Frame frame;
    bool swapped = false;
    QElapsedTimer timer;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (swapped) return;
        frame.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        swapped = true;
        frame.count = list->property("count").toInt();
        frame.delegates = delegatesIn(list);
        auto* header = list->property("headerItem").value<QQuickItem*>();
        auto* footer = list->property("footerItem").value<QQuickItem*>();
        frame.title = textOf(header, "title");
        auto* small = footer ? footer->findChild<QQuickItem*>(QStringLiteral("smallItems")) : nullptr;
        frame.smallItems = small && small->isVisible();
    });
    timer.start();
    model.navigation()->setFolderPath(path);
    const bool framed = QTest::qWaitFor([&] { return swapped; }, 10'000);
    QObject::disconnect(connection);
    if (!framed) return std::nullopt;
    return frame;
}

void readRows(const FolderChildList& list, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int role = FolderChildList::NameRole; role <= FolderChildList::FractionRole; ++role)
            (void)list.data(list.index(row), role);
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing of the user's is read or written: settings and snapshots go to a temporary home.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    int opens = 7;
    int count = 5000;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--smoke") opens = 2;
        if (flag == "--opens" && i + 1 < argc) opens = std::max(1, std::atoi(argv[++i]));
        if (flag == "--children" && i + 1 < argc) count = std::max(1, std::atoi(argv[++i]));
    }

    const std::string root = QDir(home.path()).canonicalPath().toStdString();
    const QString big = QString::fromStdString(root + "/big");
    QDir().mkpath(home.path() + "/store");
    ModelServices services = ModelServices::standard();
    services.notifier = nullptr;
    services.changeHistory = nullptr;
    services.followScanRoot = nullptr;
    services.homeFolder = [root] { return root; };
    services.startScan = [](ScanJob, std::function<void(const DiskScanner::Progress&)>,
                            std::function<void(ScanOutcome)>) {};
    AppModel model(SnapshotStore((home.path() + "/store").toStdString()), std::move(services));
    model.snapshots()->show(syntheticSnapshot(root, count));
    model.snapshots()->recompute();
    settle(0);

    QQmlEngine engine;
    Views::prepareEngine(engine);
    Format::instance()->setHome(QString::fromStdString(root));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Marrowfen\nFoldersTab {}\n",
                      QUrl::fromLocalFile(home.filePath(QStringLiteral("FolderOpen.qml"))));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* tab = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    if (!tab) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.setColor(quenby::Theme::instance()->canvas());
    window.resize(kMainWindow);
    tab->setParentItem(window.contentItem());
    tab->setSize(window.size());
    auto* list = tab->findChild<QQuickItem*>(QStringLiteral("children"));
    if (!list) {
        std::fprintf(stderr, "the tab has no child list\n");
        return 1;
    }
    bool shown = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { shown = true; });
    window.show();
    if (!QTest::qWaitFor([&] { return shown; }, 10'000)) {
        std::fprintf(stderr, "the window drew no frame\n");
        return 1;
    }
    settle(200);

    // Each open starts from the root, drawn and idle.
    std::vector<double> times;
    int mostDelegates = 0;
    long rssBefore = 0;
    long rssAfter = 0;
    bool ok = true;
    for (int i = 0; i < opens; ++i) {
        if (i == 0) rssBefore = statusKiB("VmRSS");
        const auto frame = open(window, model, list, big);
        if (i == 0) rssAfter = statusKiB("VmRSS");
        if (!frame) {
            std::fprintf(stderr, "no frame after open %d\n", i + 1);
            return 1;
        }
        if (frame->count != count || frame->title != QLatin1String("big") || !frame->smallItems ||
            frame->delegates < 1) {
            std::fprintf(stderr, "open %d: the first frame shows %d rows titled \"%s\"%s, %d delegates\n", i + 1,
                         frame->count, qPrintable(frame->title), frame->smallItems ? " with small items" : "",
                         frame->delegates);
            ok = false;
        }
        times.push_back(frame->ms);
        mostDelegates = std::max(mostDelegates, frame->delegates);
        settle(150);
        if (!open(window, model, list, QString())) {
            std::fprintf(stderr, "no frame after going back %d\n", i + 1);
            return 1;
        }
        settle(150);
    }
    const double worst = *std::max_element(times.begin(), times.end());
    std::printf("first frame after opening a folder of %d children: median %.1f ms, worst %.1f ms, first open %.1f ms"
                " (%d opens, %dx%d window, %s renderer)\n",
                count, median(times), worst, times.front(), opens, kMainWindow.width(), kMainWindow.height(),
                qPrintable(window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                               ? QStringLiteral("software")
                               : QStringLiteral("hardware")));
    std::printf("delegates at the first frame: %d at most for %d rows + the small-items row (limit %d)\n",
                mostDelegates, count, kDelegateLimit);
    std::printf("memory: resident %+.1f MiB at the first open's first frame (%.1f -> %.1f MiB), peak %.1f MiB\n",
                mib(rssAfter - rssBefore), mib(rssBefore), mib(rssAfter), mib(statusKiB("VmHWM")));
    if (mostDelegates >= kDelegateLimit) {
        std::fprintf(stderr, "the list is not virtualised: %d delegates\n", mostDelegates);
        ok = false;
    }

    // The model alone: the reset plus every role of about a screenful of rows, then of all rows.
    FolderChildList children;
    const SnapshotRef snapshot = model.snapshots()->shown();
    QElapsedTimer timer;
    timer.start();
    children.show(snapshot, snapshot->node(big.toStdString()), big.toStdString(), QDateTime::currentDateTime());
    readRows(children, 20);
    const double first = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    readRows(children, children.rowCount());
    const double all = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("child list model alone: open and first 20 rows %.3f ms, every role of all %d rows %.1f ms\n", first,
                children.rowCount(), all);

    delete tab;
    return ok ? 0 : 1;
}
