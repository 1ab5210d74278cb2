// Runs the QML view tests in qml/ against the real modules, offscreen on the software renderer.
// Each test file gets its own engine and, through the `Rig` singleton of `MarrowfenTest`, its
// own real AppModel over test services (a temporary home and store, a fake clock, a volume the
// test sets), as the shell would hand one in.
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

#include "app/model/cleanup_runner.h"
#include "app/model/confirmation_card.h"
#include "app/model/derived_lists.h"
#include "app/model/list_models.h"
#include "app/model/navigation.h"
#include "app/views/engine_setup.h"
#include "app/views/item_rows.h"
#include "app/views/qml_modules.h"
#include "app/views/settings_bridge.h"
#include "model/model_harness.h"
#include "model/stand_in_tools.h"
#include "platform/desktop/desktop_actions.h"
#include "platform/user_defaults.h"
#include "services/qml/notices_qml.h"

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

// An update service the test steers: whether a check can start, and how many were asked for.
class FakeUpdates final : public marrowfen::Updates {
    Q_OBJECT
    Q_PROPERTY(int checks READ checks NOTIFY checked)
public:
    using Updates::Updates;
    bool canCheck() const override { return canCheck_; }
    bool installAutomatically() const override { return false; }
    void setInstallAutomatically(bool) override {}
    QString version() const override { return QStringLiteral("1.4.0"); }
    void checkNow() override {
        ++checks_;
        emit checked();
    }
    int checks() const { return checks_; }
    Q_INVOKABLE void setCanCheck(bool on) {
        canCheck_ = on;
        emit canCheckChanged();
    }

signals:
    void checked();

private:
    bool canCheck_ = false;
    int checks_ = 0;
};

// The usage answer the page's switch writes, kept in a temporary folder: every change it saw.
class UsageRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList changes READ changes NOTIFY changed)
public:
    explicit UsageRecord(QObject* parent)
        : QObject(parent),
          usage_(dependencies(folder_.path())) {
        services::provideUsageToQml(&usage_);
        current = this;
        connect(&usage_, &services::Usage::allowedChanged, this, [this] {
            changes_ << usage_.allowed();
            emit changed();
        });
    }
    ~UsageRecord() override {
        if (current == this) services::provideUsageToQml(nullptr);
    }
    QVariantList changes() const { return changes_; }
    Q_INVOKABLE void forget() {
        changes_.clear();
        emit changed();
    }

signals:
    void changed();

private:
    static services::Usage::Dependencies dependencies(const std::string& folder) {
        services::Usage::Dependencies deps;
        deps.clock = std::make_shared<testing::FakeClock>();
        deps.defaults = std::make_shared<Platform::UserDefaults>(folder, "settings");
        return deps;
    }

    testing::TempTree folder_;
    services::Usage usage_;
    QVariantList changes_;
    static inline UsageRecord* current = nullptr;
};

// The login item every page's switch is given: on or off, failing when told, counting changes.
class LoginRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool fails READ fails WRITE setFails NOTIFY changed)
    Q_PROPERTY(int changes READ changes NOTIFY changed)
public:
    explicit LoginRecord(QObject* parent) : QObject(parent), item_(std::make_shared<Item>()) {
        Views::LoginSwitch::setProvider([item = item_] { return item; });
        current = this;
    }
    ~LoginRecord() override {
        if (current == this) Views::LoginSwitch::setProvider({});
    }
    bool on() const { return item_->on; }
    void setOn(bool on) {
        item_->on = on;
        emit changed();
    }
    bool fails() const { return item_->fails; }
    void setFails(bool fails) {
        item_->fails = fails;
        emit changed();
    }
    int changes() const { return item_->changes; }

signals:
    void changed();

private:
    struct Item final : Platform::LoginItem {
        bool on = false;
        bool fails = false;
        int changes = 0;
        bool enabled() const override { return on; }
        bool registerItem() override { return change(true); }
        bool unregisterItem() override { return change(false); }
        bool change(bool wanted) {
            ++changes;
            if (fails) return false;
            on = wanted;
            return true;
        }
    };
    std::shared_ptr<Item> item_;
    static inline LoginRecord* current = nullptr;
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

    // A second model whose update service is `fakeUpdates` (the rig's own model has none).
    Q_INVOKABLE marrowfen::AppModel* modelWithUpdates() {
        if (!updatesHarness_) {
            Updates::setProvider([this] { return &updates_; });
            updatesHarness_ = std::make_unique<testing::ModelHarness>();
            Updates::setProvider({});
        }
        return updatesHarness_->model.get();
    }
    Q_INVOKABLE QObject* fakeUpdates() { return &updates_; }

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

    // Marks a clean-up as under way (or no longer), as the model does around its work.
    Q_INVOKABLE void setCleanupRunning(const QString& id, bool running) {
        model()->cleanups()->setCleanupRunning(id.toStdString(), running);
    }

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

    // One Hugging Face cache folder, as the model derives it from a snapshot.
    Q_INVOKABLE void showHuggingFace(const QString& repo, const QString& kind, const QString& path, qint64 size) {
        model()->lists()->huggingFace()->assign({{repo.toStdString(), kind.toStdString(), path.toStdString(), size}});
    }
    // `active` worktrees used just now (w1, w2...) and, `withStale`, a stale one (w0), each of
    // `size` bytes.
    Q_INVOKABLE void showWorktrees(int active, qint64 size, bool withStale = true) {
        std::vector<marrowfen::GitWorktree> list;
        const double now = double(QDateTime::currentSecsSinceEpoch());
        for (int i = withStale ? 0 : 1; i <= active; ++i) {
            marrowfen::GitWorktree w;
            w.path = harness_.home + "/Projects/w" + std::to_string(i);
            w.size = size;
            w.repository = "site";
            w.branch = "w" + std::to_string(i);
            w.lastUsed = marrowfen::Date::fromUnix(i == 0 ? now - 60 * 86'400 : now - 3600);
            list.push_back(w);
        }
        model()->lists()->worktrees()->assign(list);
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
    FakeUpdates updates_;
    std::unique_ptr<testing::ModelHarness> updatesHarness_;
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
        // Made before anything loads, so the page's `Usage` and login switch are these.
        usage_ = new UsageRecord(engine);
        login_ = new LoginRecord(engine);
        qmlRegisterSingletonType<UsageRecord>("MarrowfenTest", 1, 0, "UsageRecord",
                                              [](QQmlEngine*, QJSEngine*) { return owned(usage_.data()); });
        qmlRegisterSingletonType<LoginRecord>("MarrowfenTest", 1, 0, "LoginRecord",
                                              [](QQmlEngine*, QJSEngine*) { return owned(login_.data()); });
    }

private:
    template <typename T>
    static T* owned(T* object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }
    static inline QPointer<UsageRecord> usage_;
    static inline QPointer<LoginRecord> login_;
};

QUICK_TEST_MAIN_WITH_SETUP(views_qml, Setup)
#include "qml_runner.moc"
