#include "app/shell/shell_app.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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

// The primary screen's area comes first and is skipped in the loop: screens B and A with A primary
// give A, B. Without a screen the list is empty.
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

// Members are destroyed in reverse order of declaration: the delegate before the hosts it points
// to, and the windows before the QML engine their items come from. Keep that order when adding
// members.
ShellApp::~ShellApp() = default;

bool ShellApp::launch() {
    // The notice host in each surface and the usage answer read the services' one set.
    if (services_) services::provideToQml(services_);
    engine_ = std::make_unique<QQmlEngine>();
    Views::prepareEngine(*engine_);
    // Qt.quit() from a view ends the program, as "Quit Marrowfen" does.
    connect(engine_.get(), &QQmlEngine::quit, QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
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
    // exit, not quit: QGuiApplication's quit first asks every window to close, and the main
    // window only hides.
    parts.quit = [] { QCoreApplication::exit(0); };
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
    // Before launch() has made the delegate, the request is dropped.
    if (delegate_) delegate_->reopen();
}

void ShellApp::showAbout() {
    if (!about_) {
        const auto& info = BundleInfo::dictionary();
        const auto version = info.find(BundleInfo::versionKey);
        QQmlComponent component(engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Marrowfen/panel/AboutView.qml")));
        const QVariantMap initial{
            {QStringLiteral("version"),
             version != info.end() ? QString::fromStdString(version->second) : QString()}};
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(initial));
        if (!item) {
            std::fprintf(stderr, "Marrowfen: the About window did not load: %s\n", qPrintable(component.errorString()));
            return;
        }
        about_ = std::make_unique<QQuickWindow>();
        about_->setTitle(QStringLiteral("About Marrowfen"));
        const QSize size(int(item->implicitWidth()), int(item->implicitHeight()));
        about_->resize(size);
        about_->setMinimumSize(size);
        about_->setMaximumSize(size);
        item->setParent(about_.get());
        item->setParentItem(about_->contentItem());
        item->setSize(QSizeF(size));
        connect(item, SIGNAL(closeRequested()), about_.get(), SLOT(close()));
    }
    about_->show();
    about_->raise();
    about_->requestActivate();
}

}  // namespace marrowfen
