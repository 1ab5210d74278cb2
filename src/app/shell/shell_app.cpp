#include "app/shell/shell_app.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <cstdio>

#include "app/model/app_model.h"
#include "app/model/bundle_info.h"
#include "app/model/preferences.h"
#include "app/shell/app_delegate.h"
#include "app/shell/main_window.h"
#include "app/shell/panel_window.h"
#include "app/shell/root_view.h"
#include "app/shell/tray_icon.h"
#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"
#include "platform/desktop/launcher_entry.h"
#include "services/app_services.h"
#include "services/qml/notices_qml.h"

namespace marrowfen {

namespace {

std::vector<QRect> screenAreas() {
    std::vector<QRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.push_back(screen->availableGeometry());
    return areas;
}

}  // namespace

QUrl ShellApp::rootViewSource() {
    return QUrl(QStringLiteral("qrc:/shell/SurfaceRoot.qml"));
}

ShellApp::ShellApp(AppModel* model, services::AppServices* services, QObject* parent)
    : QObject(parent), model_(model), services_(services) {}

ShellApp::~ShellApp() = default;

bool ShellApp::launch() {
    // The notice host in each surface and the usage answer read the services' one set.
    if (services_) services::provideToQml(services_);
    engine_ = std::make_unique<QQmlEngine>();
    Views::prepareEngine(*engine_);
    // Qt.quit() from a view ends the program, as "Quit Marrowfen" does.
    connect(engine_.get(), &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
            Qt::QueuedConnection);
    panel_ = std::make_unique<PanelWindow>();
    window_ = std::make_unique<MainWindow>(nullptr, Preferences::standardDefaults());
    tray_ = std::make_unique<TrayIcon>();
    const QString identifier = QString::fromStdString(BundleInfo::identifier());
    badge_ = std::make_unique<Desktop::DBusLauncherEntry>(identifier);

    ShellParts parts;
    parts.model = model_;
    parts.tray = tray_.get();
    parts.panel = panel_.get();
    parts.window = window_.get();
    parts.badge = badge_.get();
    parts.clock = Clock::system();
    parts.screens = screenAreas;
    parts.pointer = [] { return QCursor::pos(); };
    parts.quit = [] { QCoreApplication::quit(); };
    parts.showAbout = [this] { showAbout(); };
    if (services_ && !identifier.isEmpty()) parts.startServices = [this] { services_->start(true); };
    delegate_ = std::make_unique<AppDelegate>(std::move(parts));
    delegate_->launch();

    // The tray icon goes up before the views are made: it is what the user waits for, and the
    // views take most of the start. Nothing shows them before the first showing's delay.
    QCoreApplication::processEvents();
    rootView_ = std::make_unique<RootView>(engine_.get(), rootViewSource());
    QQuickItem* panelRoot = rootView_->create(model_, false);
    if (!panelRoot) {
        std::fprintf(stderr, "Marrowfen: the user interface did not load: %s\n",
                     qPrintable(rootView_->errorString()));
        delete panelRoot;
        return false;
    }
    panel_->setRoot(panelRoot);
    // A tray user may never open the window: its view is made when it first shows.
    window_->setRootMaker([this] { return rootView_->create(model_, true); });
    return true;
}

void ShellApp::reopen() {
    if (delegate_) delegate_->reopen();
}

void ShellApp::showAbout() {
    if (!about_) {
        about_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Marrowfen"), QString(),
                                 QMessageBox::Close);
        about_->setTextFormat(Qt::PlainText);
        const auto& info = BundleInfo::dictionary();
        const auto version = info.find(BundleInfo::versionKey);
        about_->setText(QStringLiteral("Marrowfen"));
        about_->setInformativeText(
            QStringLiteral("Version ") +
            (version != info.end() ? QString::fromStdString(version->second) : QStringLiteral("unknown")));
        about_->setModal(false);
        connect(about_, &QObject::destroyed, this, [this] { about_ = nullptr; });
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}  // namespace marrowfen
