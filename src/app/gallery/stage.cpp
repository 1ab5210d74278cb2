/*
 * Puts a working AppModel into one named state for a picture. The constructor fills in services
 * whose callbacks read the Stage's own fields, builds the model from them, then seeds a snapshot,
 * a started scan, a message, a confirmation or a page according to the variant. Changing the
 * volume afterwards takes two steps: set the field, then refresh the model's reading.
 */
#include "app/gallery/stage.h"

#include <QCoreApplication>
#include <QDateTime>

#include "app/gallery/canned_tools.h"
#include "app/model/cleanup_texts.h"
#include "app/model/note_markup.h"
#include "app/model/preferences.h"
#include "platform/user_defaults.h"

namespace marrowfen::Gallery {

namespace {

constexpr int64_t GB = 1'000'000'000;

// A clock whose "now" is the real time less `lag` seconds, so a scan started on it has
// already run that long when the view asks the real time; timers are the system's.
class LaggingClock final : public Clock {
public:
    explicit LaggingClock(double lag) : lag_(lag) {}
    Date now() const override { return system_->now().adding(-lag_); }
    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> fire) override {
        return system_->singleShot(seconds, std::move(fire));
    }
    std::unique_ptr<Timer> repeating(double interval, double tolerance, std::function<void()> fire) override {
        return system_->repeating(interval, tolerance, std::move(fire));
    }

private:
    std::shared_ptr<Clock> system_ = Clock::system();
    double lag_;
};

// The update service of a build that names a feed: version 1.4.0, ready to check.
class StagedUpdates final : public Updates {
public:
    bool canCheck() const override { return true; }
    bool installAutomatically() const override { return false; }
    void setInstallAutomatically(bool) override {}
    QString version() const override { return QStringLiteral("1.4.0"); }
    void checkNow() override {}
};

// A node without children counts as one file and one with children as a folder, so an empty folder
// can't be made here. The size is taken as given, not added up: callers keep the sums right
// themselves, as with 80 + 40 = 120 GB for Videos.
Node node(std::string name, int64_t size, std::vector<Node> children = {}) {
    Node n;
    n.name = std::move(name);
    n.size = size;
    n.isDirectory = !children.empty();
    n.fileCount = children.empty() ? 1 : 0;
    for (const Node& child : children) n.fileCount += child.fileCount;
    n.children = std::move(children);
    n.sortChildren();
    return n;
}

}  // namespace

Stage::Stage(const QString& scene, const QString& variant) {
    // Whatever variant the Welcome scene names, it gets the state without a snapshot.
    const QString v = scene == QLatin1String("Welcome") ? QStringLiteral("welcome") : variant;
    volume_ = VolumeStatus{"this computer", 494 * GB, 45'200'000'000};
    if (v == QLatin1String("low")) volume_.free = 14'800'000'000;
    if (v == QLatin1String("critical")) volume_.free = 6'300'000'000;

    ModelServices services;
    services.clock = std::make_shared<LaggingClock>(60);
    services.readVolume = [this](const std::string&) { return std::optional<VolumeStatus>(volume_); };
    services.homeFolder = [this] { return home_; };
    const std::string config = folder_.filePath(QStringLiteral("config")).toStdString();
    services.makePreferences = [config] {
        return std::make_unique<Preferences>(std::make_shared<Platform::UserDefaults>(config, "settings"));
    };
    auto clock = services.clock;
    // Never the machine's own docker or ollama: the Developer tab asks them when it shows.
    services.makeDeveloperTools = [clock] {
        return std::make_unique<DeveloperTools>(std::make_shared<CannedTools>(ToolScene::none), clock);
    };
    // The job and the completion callback are dropped, which is why a scan never ends. Only the
    // progress callback is kept, for scanWithProgress to call.
    services.startScan = [this](ScanJob, std::function<void(const DiskScanner::Progress&)> progress,
                                std::function<void(ScanOutcome)>) { progress_ = std::move(progress); };
    // The model takes the update service there is when it is made.
    const bool feed = scene == QLatin1String("Settings") && v.startsWith(QLatin1String("feed"));
    if (feed) {
        updates_ = std::make_unique<StagedUpdates>();
        // The provider is set for the whole program and hands out a bare pointer; updates_ keeps
        // the object alive for the model, which reads it once during construction.
        Updates::setProvider([updates = updates_.get()] { return updates; });
    }
    model_ = std::make_unique<AppModel>(SnapshotStore(folder_.filePath(QStringLiteral("store")).toStdString()),
                                        std::move(services));
    // Cleared again so that a model built later does not pick up this stage's object.
    if (feed) Updates::setProvider({});
    AppModel& m = *model_;
    m.space()->refreshVolume();

    const bool welcome = v == QLatin1String("welcome");
    const bool firstScan = v.startsWith(QLatin1String("firstScan"));
    const bool loadingHistory = v == QLatin1String("loadingHistory");
    if (loadingHistory) m.snapshots()->setHistoryLoading(true);  // as while a large history is read
    if (!welcome && !firstScan && !loadingHistory) {
        Node root = node(home_, 212 * GB,
                         {node("Videos", 120 * GB, {node("trip.mov", 80 * GB), node("talk.mp4", 40 * GB)}),
                          node("Downloads", 92 * GB, {node("disk.iso", 92 * GB)})});
        // The helper would count 3 files; this replaces that with the total also given to the
        // snapshot, so both agree.
        root.fileCount = 184'213;
        const Date taken = Date::fromUnix(QDateTime::currentSecsSinceEpoch() - 2 * 3600);
        m.snapshots()->show(Snapshot(taken, 12.9, std::move(root), 184'213, volume_.free, volume_.total,
                                     AppModel::minNodeSize, std::nullopt, taken));
    }
    // Used space is 494 - 45.2 = 448.8 GB, so 70 GB is about 16 percent of it.
    if (v == QLatin1String("firstScan")) scanWithProgress(48'112, 70 * GB);  // a share of the used space
    if (v == QLatin1String("firstScanUnknown")) {
        volume_.total = 0;  // nothing to expect: the bar slides
        // The zero has to reach the model before the scan starts. The total is put back afterwards
        // so that later readings give 494 GB again.
        m.space()->refreshVolume();
        scanWithProgress(1'204, 2 * GB);
        volume_.total = 494 * GB;
        m.space()->refreshVolume();
    }
    if (v == QLatin1String("scanning")) scanWithProgress(91'530, 120 * GB);
    if (v == QLatin1String("low")) m.cleanups()->setMessage(QStringLiteral("Moved disk.iso to the Trash (92 GB)."));
    if (v == QLatin1String("banner")) {
        m.cleanups()->setMessage(QStringLiteral(
            "Could not empty the Trash: Marrowfen is not allowed to change some of the items in it. "
            "The rest was deleted and 1.4 GB were freed."));
        m.cleanups()->setMessageAction(MessageAction{QStringLiteral("Show Trash"), [] {}});
    }
    if (v == QLatin1String("confirmation")) {
        // The name holds characters that markup could take for styling. It goes through literal()
        // and the command, with its own backtick, through code(), while the asterisks around the
        // closing sentence are left as markup.
        const CleanupTexts::Card card = CleanupTexts::deletePermanently(
            QStringLiteral("a*b_c<i>"), 3'400'000'000,
            QStringLiteral("~/Projects/clients/northwind/archive/2024/exports/very-long-folder-name-that-goes-on/"
                           "and-on/renders/final/a*b_c<i>"),
            QStringLiteral("Permanently deletes everything inside ") + NoteMarkup::literal(QStringLiteral("~/a*b_c<i>")) +
                QStringLiteral(". Get the model back with ") + NoteMarkup::code(QStringLiteral("ollama pull llama`3")) +
                QStringLiteral(". *This cannot be undone.*"),
            QLocale());
        Confirmation c;
        c.title = card.title;
        c.subject = card.subject;
        c.detail = card.detail;
        c.note = card.note;
        c.actionTitle = card.actionTitle;
        c.perform = [] {};
        m.cleanups()->confirmation()->show(std::move(c));
    }
    if (v == QLatin1String("settings")) m.navigation()->setShowingSettings(true);
    if (v == QLatin1String("files")) m.navigation()->setTab(Tab::files);
    QCoreApplication::processEvents();
}

// Members go in reverse order of declaration: the model first, then the update service, the
// progress callback and the fields its services read through this.
Stage::~Stage() = default;

void Stage::scanWithProgress(int64_t files, int64_t bytes) {
    // Has to come first, since progress_ is filled when the model calls startScan. If that has not
    // happened by the time scan() returns, there is no callback yet and nothing is reported.
    model_->scanning()->scan();
    if (progress_) progress_(DiskScanner::Progress{files, bytes});
    QCoreApplication::processEvents();
}

}  // namespace marrowfen::Gallery
