// The desktop program: one copy per session, the migration, the one model, then the tray
// shell until the user quits (or Ctrl+C / SIGTERM ends it cleanly).

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

#include "app/model/app_model.h"
#include "app/model/bundle_info.h"
#include "app/model/preferences.h"
#include "app/presenters/visible_names.h"
#include "app/shell/command_line.h"
#include "app/shell/desktop_notifier.h"
#include "app/shell/shell_app.h"
#include "app/shell/window_identity.h"
#include "app/shell/signal_quit.h"
#include "core/migration.h"
#include "kit/ui/symbols.h"
#include "platform/desktop/font_files.h"
#include "platform/desktop/single_instance.h"
#include "platform/home_locations.h"
#include "platform/user_defaults.h"
#include "services/app_services.h"

using namespace marrowfen;

int main(int argc, char** argv) {
    if (const auto status = answerCommandLine(argc, argv)) return *status;
    // Where the symbol font also comes as WOFF and WOFF2, fontconfig may hand over one of those,
    // which FreeType unpacks whole into memory (350 kB for the session); its TrueType file is
    // mapped and read only where a glyph is. Before Qt reads the font list.
    const std::string symbols = QFileInfo(quenby::Symbols::fontFile()).completeBaseName().toStdString();
    Desktop::leaveOutFontFiles({"*/" + symbols + ".woff", "*/" + symbols + ".woff2"});
    // The views need no shader: the software scene graph draws them, first frame included, in
    // a few milliseconds and a third of the memory a GL context takes. QT_QUICK_BACKEND still
    // picks another.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Marrowfen"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Marrowfen"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    applyWindowIdentity();
    const QString identifier = QString::fromStdString(BundleInfo::identifier());

    // Before anything touches the settings or the snapshots: a second copy only hands over.
    std::unique_ptr<Desktop::SingleInstance> instance;
    if (!identifier.isEmpty()) {
        instance = Desktop::makeSingleInstance(identifier);
        switch (instance->claim()) {
        case Desktop::SingleInstance::Claim::first:
            break;
        case Desktop::SingleInstance::Claim::handedOver:
            return 0;
        case Desktop::SingleInstance::Claim::failed:
            std::fprintf(stderr, "Marrowfen is already running but does not answer.\n");
            return 1;
        }
    }

    {
        const std::string home = Platform::homeFolder();
        auto defaults = Preferences::standardDefaults();
        Platform::UserDefaults former(Preferences::defaultsFolder(), std::string(Platform::UserDefaults::formerFile));
        const auto migration = Migration::fromLoftmere(*defaults, &former, Platform::dataHome(home));
        if (migration.error) std::fprintf(stderr, "Marrowfen: %s\n", migration.error->c_str());
    }
    SignalQuit quitOnSignals(app);

    // The services come first: the model takes the update service they provide when it is made.
    services::AppServices appServices(services::AppServices::Context::standard());
    appServices.provideUpdates();
    ModelServices modelServices = ModelServices::standard();
    modelServices.notifier = DesktopNotifier::standard();
    modelServices.shownName = visibleName;
    AppModel model(SnapshotStore::standard(), std::move(modelServices));
    ShellApp shell(&model, &appServices);
    if (instance)
        QObject::connect(instance.get(), &Desktop::SingleInstance::reopenRequested, &shell, &ShellApp::reopen);
    if (!shell.launch()) return 1;
    return QGuiApplication::exec();
}
