// Runs the QML view tests in qml/ against the real modules, offscreen on the software renderer.
// Each test file gets its own engine and, through the `Rig` singleton of `MarrowfenTest`, its
// own real AppModel over test services (a temporary home and store, a fake clock, a volume the
// test sets), as the shell would hand one in.
#include <QFileInfo>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

#include "app/model/cleanup_runner.h"
#include "app/model/confirmation_card.h"
#include "app/model/navigation.h"
#include "app/views/engine_setup.h"
#include "app/views/item_rows.h"
#include "app/views/qml_modules.h"
#include "model/model_harness.h"
#include "model/stand_in_tools.h"
#include "platform/desktop/desktop_actions.h"

namespace {

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::snapshotOf;

// The desktop the rows reach: what they revealed and copied, nothing opened.
class RecordingDesktop final : public marrowfen::Desktop::DesktopActions {
public:
    QStringList reveals;
    QString copied;
    std::function<void()> changed;
    void reveal(const QString& path) override {
        reveals << path;
        changed();
    }
    void copyText(const QString& text) override {
        copied = text;
        changed();
    }
};

class Rig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList reveals READ reveals NOTIFY desktopChanged)
    Q_PROPERTY(QString copied READ copied NOTIFY desktopChanged)
    Q_PROPERTY(marrowfen::AppModel* model READ model CONSTANT)
    Q_PROPERTY(QString home READ home CONSTANT)
    Q_PROPERTY(int performed MEMBER performed_ NOTIFY performedChanged)
    Q_PROPERTY(bool cardShownDuringRun MEMBER cardShownDuringRun_ NOTIFY performedChanged)

public:
    Rig() {
        desktop_.changed = [this] { emit desktopChanged(); };
        Views::Desktop::setActions(&desktop_);
    }
    ~Rig() override { Views::Desktop::setActions(nullptr); }

    QStringList reveals() const { return desktop_.reveals; }
    QString copied() const { return desktop_.copied; }
    Q_INVOKABLE void forgetDesktop() {
        desktop_.reveals.clear();
        desktop_.copied.clear();
        emit desktopChanged();
    }

    AppModel* model() const { return harness_.model.get(); }
    QString home() const { return QString::fromStdString(harness_.home); }

    // The next volume reading, taken at once.
    Q_INVOKABLE void setVolume(const QString& name, qint64 total, qint64 free) {
        harness_.reading = VolumeStatus{name.toStdString(), total, free};
        model()->space()->refreshVolume();
    }

    // A finished scan of the home folder: two large files (or, `second`, three).
    Q_INVOKABLE void showSnapshot(bool second) {
        std::vector<Node> files = {file("disk.iso", 4'000'000'000), file("movie.mkv", 2'500'000'000)};
        if (second) files.push_back(file("backup.tar", 3'000'000'000));
        testing::install(*model(), snapshotOf(folder(harness_.home, {folder("Downloads", std::move(files))})));
        model()->snapshots()->recompute();
    }

    Q_INVOKABLE void settle() { testing::settle(); }

    // A stand-in for an outside tool (docker, ollama): a shell script with `body`, the only
    // place the model looks for it. Never the machine's own tool.
    Q_INVOKABLE void standIn(const QString& name, const QString& body) {
        testing::standInScript(tools_, "bin", name.toStdString(), body.toStdString());
    }
    Q_INVOKABLE QString toolPath(const QString& name) const {
        return QString::fromStdString(tools_.at("bin/" + name.toStdString()));
    }
    Q_INVOKABLE QString readText(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Moves the fake clock on, so the tools' two-minute refresh rule lets a refresh through.
    Q_INVOKABLE void advanceClock(double seconds) { harness_.clock->advance(seconds); }

    // Lets a confirmed clean-up's work finish and its re-measure land (it waits on the clock).
    Q_INVOKABLE bool finishRun() {
        if (!QTest::qWaitFor([this] { return harness_.clock->pendingTimers() > 0; }, 20000)) return false;
        harness_.clock->advance(1.0);
        settle();
        return true;
    }

    // A card whose action counts its runs and notes whether the card still showed then.
    Q_INVOKABLE void showCountingCard() {
        Confirmation card;
        card.title = QStringLiteral("Count?");
        card.subject = QStringLiteral("One run");
        card.note = QStringLiteral("Counts.");
        card.actionTitle = QStringLiteral("Count");
        ConfirmationCard* shown = model()->cleanups()->confirmation();
        card.perform = [this, shown] {
            ++performed_;
            cardShownDuringRun_ = shown->active();
            emit performedChanged();
        };
        shown->show(std::move(card));
    }

    // A real file in the home folder, for a deletion.
    Q_INVOKABLE QString makeFile(const QString& relative, qint64 bytes) {
        harness_.tree.file("home/" + relative.toStdString(), bytes);
        return QString::fromStdString(harness_.tree.at("home/" + relative.toStdString()));
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }

    // What C++ reads of the navigation state QML wrote.
    Q_INVOKABLE QString folderPathInModel() const { return model()->navigation()->folderPath(); }
    Q_INVOKABLE QString tabInModel() const {
        return QString::fromUtf8(Tabs::title(model()->navigation()->tab()).data());
    }

    // Hands `snapshot`'s tree to the model: `tree` is a nested list of {name, size, children,
    // modified (seconds before now)}; the root named `root`.
    Q_INVOKABLE void showTree(const QString& root, const QVariantList& children) {
        testing::install(*model(), snapshotOf(nodeOf(root, children, true)));
        model()->snapshots()->recompute();
    }

signals:
    void performedChanged();
    void desktopChanged();

private:
    static Node nodeOf(const QString& name, const QVariantList& children, bool isDirectory) {
        std::vector<Node> nodes;
        for (const QVariant& child : children) {
            const QVariantMap map = child.toMap();
            if (map.contains(QStringLiteral("children")))
                nodes.push_back(nodeOf(map[QStringLiteral("name")].toString(),
                                       map[QStringLiteral("children")].toList(), true));
            else
                nodes.push_back(file(map[QStringLiteral("name")].toString().toStdString(),
                                     map[QStringLiteral("size")].toLongLong()));
        }
        if (!isDirectory) return file(name.toStdString(), 0);
        return folder(name.toStdString(), std::move(nodes));
    }

    RecordingDesktop desktop_;
    testing::TempTree tools_;
    testing::ModelHarness harness_{std::nullopt, [this](ModelServices& services) {
        tools_.mkdir("bin");
        auto clock = services.clock;
        const std::string bin = tools_.at("bin");
        services.makeDeveloperTools = [clock, bin] {
            return std::make_unique<DeveloperTools>(std::make_shared<testing::StandInTools>(bin), clock);
        };
    }};
    int performed_ = 0;
    bool cardShownDuringRun_ = true;
};

}  // namespace

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        marrowfen::Views::prepareEngine(*engine);
        qmlRegisterSingletonType<Rig>("MarrowfenTest", 1, 0, "Rig", [](QQmlEngine*, QJSEngine*) { return new Rig; });
    }
};

QUICK_TEST_MAIN_WITH_SETUP(views_qml, Setup)
#include "qml_runner.moc"
