// Headless entry: runs the app model as the real application logic (volume watch, low-space
// warnings, background scans and history) without the tray shell, printing what it sees.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "app/model/app_model.h"
#include "app/model/locale_format.h"
#include "app/model/preferences.h"
#include "core/migration.h"
#include "core/paths.h"
#include "platform/home_locations.h"

using namespace marrowfen;

namespace {

// The handler writes to the second end and the event loop reads from the first. Both are -1 until
// the pair is created.
int signalPipe[2] = {-1, -1};

// A signal can interrupt the program at any point, so the handler does nothing but write, which is
// async-signal-safe. The byte's value is irrelevant; its arrival makes the notifier quit the loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

void printLine(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    // Output to a pipe or file is block-buffered, so without the flush lines would appear late.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Marrowfen"));

    const std::string home = Platform::homeFolder();
    {
        // Runs before the model is built, since the model makes its preferences in its
        // constructor. A migration error is printed and the start goes on. The inner scope
        // releases both settings objects first.
        auto defaults = Preferences::standardDefaults();
        Platform::UserDefaults former(Preferences::defaultsFolder(), std::string(Platform::UserDefaults::formerSuite));
        const auto migration = Migration::fromLoftmere(*defaults, &former, Platform::dataHome(home));
        if (migration.error) std::fprintf(stderr, "Marrowfen: %s\n", migration.error->c_str());
    }

    // Quit cleanly on Ctrl-C and SIGTERM, from the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        // The handlers are installed only when the pair exists; otherwise both signals keep their
        // default action and end the process directly.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }

    AppModel model(SnapshotStore::standard());

    // statusChange also comes after readings that changed nothing, so the last line is kept and a
    // repeat is not printed.
    QObject::connect(&model, &AppModel::statusChange, &model, [&model] {
        if (const auto& volume = model.space()->reading()) {
            static QString last;
            const QString line = QStringLiteral("%1: %2 free of %3")
                                     .arg(QString::fromStdString(volume->name), formatBytes(volume->free),
                                          formatBytes(volume->total));
            if (line != last) printLine(line);
            last = line;
        }
    });
    QObject::connect(model.snapshots(), &SnapshotHistory::snapshotChanged, &model, [&model, &home] {
        if (const auto& s = model.snapshots()->shown())
            printLine(QStringLiteral("Snapshot of %1: %2 in %3 files")
                          .arg(QString::fromStdString(Paths::display(s->rootPath(), home)), formatBytes(s->root.size))
                          .arg(s->fileCount));
    });
    QObject::connect(model.cleanups(), &CleanupRunner::messageChanged, &model, [&model] {
        if (model.cleanups()->hasMessage()) printLine(model.cleanups()->message());
    });

    // Called after the connections are made, so the first reading and the loaded history are
    // printed too.
    model.start();
    if (!model.prefs()->hasStarted()) {
        // The flag matters only before the first start: begin() stores that the app has started,
        // and later launches rely on the model's own start-up checks.
        if (QCoreApplication::arguments().contains(QStringLiteral("--begin"))) {
            model.begin();
        } else {
            printLine(QStringLiteral("No scan has run yet. Start the first one with --begin."));
        }
    }
    return QCoreApplication::exec();
}
