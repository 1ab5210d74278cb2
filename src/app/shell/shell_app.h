#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

class QQuickWindow;
class QQmlEngine;

namespace marrowfen {

class AppDelegate;
class AppModel;
class MainWindow;
class PanelWindow;
class RootView;
class TrayIcon;
namespace Desktop {
class DBusLauncherEntry;
}
namespace services {
class AppServices;
}

// The composition root of the desktop program: the one QML engine, the root view made twice
// (panel and main window), the tray icon, the launcher badge and the delegate that wires them
// to the one model. Main thread only.
class ShellApp final : public QObject {
    Q_OBJECT
public:
    // The root view both surfaces show.
    static QUrl rootViewSource();

    // `model` and `services` outlive the shell; `services` may be null (nothing is started).
    ShellApp(AppModel* model, services::AppServices* services, QObject* parent = nullptr);
    ~ShellApp() override;

    // False, with a line on standard error, when the root view does not load.
    bool launch();
    // A later launch asked for the program.
    void reopen();

    AppDelegate* delegate() const { return delegate_.get(); }

private:
    void showAbout();

    AppModel* model_;
    services::AppServices* services_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<RootView> rootView_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<PanelWindow> panel_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<Desktop::DBusLauncherEntry> badge_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<QQuickWindow> about_;
};

}  // namespace marrowfen
