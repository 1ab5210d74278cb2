// The view gallery: renders every view of the app, in each of its states, light and dark, to
// PNG files through the real QML modules. Usage: marrowfen_gallery <output folder> [scene...]
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/gallery/shots.h"
#include "app/gallery/stage.h"
#include "app/views/engine_setup.h"
#include "app/views/format.h"
#include "app/views/qml_modules.h"
#include "kit/theme/theme.h"

namespace {

// Raised by the message handler and read at the end of main, where a nonzero count makes the exit
// code 1 even when every picture was saved.
int warnings = 0;

// A warning while a scene loads or draws (a failed binding, a missing type) fails the run.
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Critical messages count as well as warnings; debug and info output is only echoed.
    if (type != QtDebugMsg && type != QtInfoMsg) ++warnings;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs a nested event loop for the given time, so the window can handle queued events and draw
// before the next step. Without it the picture could be taken before the scene has reacted to
// being shown or hovered.
void settle(int milliseconds = 30) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void hover(QQuickView& view) {
    auto* target = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("hoverTarget"));
    if (!target) return;
    // The centre is taken in the item's own coordinates and then mapped to the window: an item of
    // 40 by 20 gives (20, 10) before mapping.
    const QPointF point = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent move(QEvent::MouseMove, point, point, view.mapToGlobal(point.toPoint()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event goes straight to the window, so the desktop's real pointer is not moved.
    QCoreApplication::sendEvent(&view, &move);
}

// Draws one shot in one appearance. False means the scene did not load or the picture could not be
// saved; the caller goes on with the next one either way.
bool render(QQmlEngine& engine, const marrowfen::Gallery::Shot& shot, bool dark, const QDir& out) {
    using quenby::Appearance;
    // The appearance is set before the window exists, because the canvas colour below is read
    // once, not bound.
    quenby::Theme::instance()->appearance()->setOverride(dark ? Appearance::Override::dark
                                                              : Appearance::Override::light);
    using marrowfen::Gallery::Fixture;
    // Both holders are declared before the view, so they are destroyed after it and the scene's
    // bindings never outlive the model they read.
    std::unique_ptr<marrowfen::Gallery::FixtureModel> fixture;
    std::unique_ptr<marrowfen::Gallery::Stage> stage;
    const QString variant = QString::fromLatin1(shot.variant);
    QVariantMap properties{{QStringLiteral("variant"), variant}};
    if (shot.fixture == Fixture::staged) {
        stage = std::make_unique<marrowfen::Gallery::Stage>(QString::fromLatin1(shot.scene), variant);
        properties.insert(QStringLiteral("model"), QVariant::fromValue(stage->model()));
    } else if (shot.fixture != Fixture::none) {
        fixture = std::make_unique<marrowfen::Gallery::FixtureModel>(shot.fixture, shot.freeBytes, shot.tools);
        properties.insert(QStringLiteral("model"), QVariant::fromValue(fixture->model()));
    }
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(quenby::Theme::instance()->canvas());
    // Initial properties must be in place before setSource, which creates the root object.
    view.setInitialProperties(properties);
    view.resize(shot.width, shot.height);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/MarrowfenGallery/scenes/%1.qml").arg(shot.scene)));
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return false;
    }
    view.show();
    settle();
    hover(view);
    settle();
    // Only the scene name is lowercased: Root with variant firstScan in dark becomes
    // root-firstScan-dark.png.
    const QString name = QStringLiteral("%1-%2-%3.png")
                             .arg(QString::fromLatin1(shot.scene).toLower(), QString::fromLatin1(shot.variant),
                                  dark ? QStringLiteral("dark") : QStringLiteral("light"));
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(out.filePath(name))) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out.filePath(name)));
        return false;
    }
    std::printf("%s\n", qPrintable(out.filePath(name)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt Quick picks its renderer when the first window is made, so the variable has to be set
    // before that. The software renderer needs no GPU.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: marrowfen_gallery <output folder> [scene...]\n");
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // Names are compared exactly with Shot::scene, so Root selects all the Root variants while
    // root selects nothing.
    const QStringList only = args.mid(2);
    // Installed before the engine is made, so warnings from setting it up count too.
    qInstallMessageHandler(countWarnings);

    QQmlEngine engine;
    marrowfen::Views::prepareEngine(engine);
    marrowfen::Format::instance()->setHome(QString::fromLatin1(marrowfen::Gallery::FixtureModel::home));
    bool ok = true;
    for (const auto& shot : marrowfen::Gallery::shots) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(shot.scene))) continue;
        // render stands left of the &&, so it still runs after an earlier shot has failed.
        for (bool dark : {false, true}) ok = render(engine, shot, dark, out) && ok;
    }
    if (warnings > 0) std::fprintf(stderr, "%d warnings\n", warnings);
    return ok && warnings == 0 ? 0 : 1;
}
