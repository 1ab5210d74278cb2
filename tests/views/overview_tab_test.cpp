// The Overview tab over a real model with test services and a fixture store of three scans
// (one of them damaged): what grew against the chosen scan, the picker, the free-space line,
// the expand button, the suggestions and their groups, and the Trash and backup cards.

#include <QFile>
#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <memory>

#include "app/model/confirmation_card.h"
#include "app/views/engine_setup.h"
#include "app/views/format.h"
#include "app/views/qml_modules.h"
#include "model/model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;

namespace {

// Decimal units, so whole multiples appear as whole numbers in the expected texts, such as "+3 GB"
// for 3 * GB.
constexpr int64_t GB = 1'000'000'000;
constexpr int64_t MB = 1'000'000;
// Seconds since the Unix epoch; the older fixture scans are dated by subtracting days from it.
constexpr double newest = 1'800'000'000;
constexpr double day = 86'400;

Snapshot scan(Node root, double date, int64_t free) {
    // Read before the tree is moved. Function arguments are evaluated in no fixed order, so
    // reading it inside the call could look at a root that was already emptied.
    const int64_t files = root.fileCount;
    return Snapshot(Date::fromUnix(date), 1.0, std::move(root), files, free, 500 * GB, AppModel::minNodeSize,
                    std::nullopt, Date::fromUnix(date));
}

// `grown` folders of `each` bytes that only the newest scan has, so growth has that many rows.
// The first takes 10 GB more, most of the home folder's growth, so that the home folder gives
// way to its children in the list.
std::vector<Node> newFolders(int grown, int64_t each) {
    std::vector<Node> out;
    for (int i = 0; i < grown; ++i)
        out.push_back(folder("new" + std::to_string(i), {file("data.bin", i == 0 ? each + 10 * GB : each)}));
    return out;
}

// Owns the harness, so a model reference taken from it is valid only while the Fixture lives.
// Tests declare it before the TabView, which makes the view go first on destruction.
struct Fixture {
    std::unique_ptr<ModelHarness> harness;
    std::string dayOld;  // the file of the scan a day before the newest
};

// Three stored scans of the home folder: six days before, one day before and the newest.
// Videos grows from 1 GB to 2 GB to 5 GB; the newest also has `extra` new folders. With
// `damageDayOld` the day-old file is cut short before the history loads.
Fixture fixture(bool damageDayOld = false, int extra = 0) {
    Fixture f;
    f.harness = std::make_unique<ModelHarness>();
    ModelHarness& h = *f.harness;
    // The free space equals that of the newest scan saved below, so the volume and the history
    // tell the same story.
    h.reading = VolumeStatus{"this computer", 500 * GB, 40 * GB};
    const std::string home = h.home;
    // Writes into the same folder the model's history is loaded from, so every save, and the
    // damage too, has to come before loadHistory().
    const SnapshotStore store(h.storeFolder());
    // Returns the path of the stored file. QVERIFY can't be used in a function that returns a
    // value, so a failed save ends the run with qFatal instead.
    auto save = [&](Snapshot s) {
        const auto saved = store.save(s);
        if (!std::holds_alternative<SnapshotStore::Entry>(saved)) qFatal("could not store a fixture scan");
        return std::get<SnapshotStore::Entry>(saved).url;
    };
    save(scan(folder(home, {folder("Videos", {file("a.mkv", 1 * GB)})}), newest - 6 * day, 50 * GB));
    f.dayOld = save(scan(folder(home, {folder("Videos", {file("a.mkv", 1 * GB), file("b.mkv", 1 * GB)})}),
                         newest - day, 45 * GB));
    // Videos adds up to 1 + 1 + 3 = 5 GB, and Projects to 700 + 600 MB = 1.3 GB. Projects is in
    // neither older scan, so it counts as new against both.
    std::vector<Node> children = {
        folder("Videos", {file("a.mkv", 1 * GB), file("b.mkv", 1 * GB), file("c.mkv", 3 * GB)}),
        folder("Projects", {folder("site", {folder("node_modules", {file("pack", 700 * MB)})}),
                            folder("app", {folder("node_modules", {file("pack", 600 * MB)})})})};
    for (Node& n : newFolders(extra, 200 * MB)) children.push_back(std::move(n));
    save(scan(folder(home, std::move(children)), newest, 40 * GB));
    // The file is overwritten but stays in place, so the scan is still listed and only reading it
    // fails. The QFile closes at the end of this block, which puts the broken text on disk before
    // the history loads.
    if (damageDayOld) {
        QFile damaged(QString::fromStdString(f.dayOld));
        if (!damaged.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("could not damage the fixture");
        damaged.write("{\"format\": 3, \"root\": ");
    }
    AppModel& m = *h.model;
    m.space()->refreshVolume();
    m.snapshots()->loadHistory({});
    // The history arrives later, so the event loop has to run until the model says it is loaded; a
    // test would otherwise start without a baseline.
    if (!QTest::qWaitFor([&] { return m.snapshots()->historyLoaded(); })) qFatal("history did not load");
    testing::settle();
    return f;
}

class TabView {
public:
    TabView(QQmlEngine& engine, AppModel& model) : view_(&engine, nullptr) {
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        // Has to come before setSource(), which creates the root object; the model is then already
        // there when the bindings are first evaluated.
        view_.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}});
        // Clicks are sent to window coordinates, so a row has to lie inside the window to be hit;
        // the height leaves room for long lists.
        view_.resize(460, 1400);
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marrowfen/tabs/OverviewTab.qml")));
        if (view_.status() != QQuickView::Ready) qFatal("%s", qPrintable(view_.errors().value(0).toString()));
        view_.show();
        if (!QTest::qWaitForWindowExposed(&view_)) qFatal("window not shown");
    }

    QQuickItem* root() const { return view_.rootObject(); }
    QQuickItem* item(const QString& name) const { return find(root(), name); }
    bool shows(const QString& name) const {
        const QQuickItem* found = item(name);
        return found && isShown(found);
    }
    QString text(const QString& name) const {
        const QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }
    // The shown rows named `name`, in layout order (top to bottom).
    QList<QQuickItem*> rows(const QString& name) const {
        QList<QQuickItem*> out;
        collect(root(), name, out);
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return out;
    }
    QStringList titles(const QString& name, const char* property = "title") const {
        QStringList out;
        for (QQuickItem* row : rows(name)) out.append(row->property(property).toString());
        return out;
    }
    void click(QQuickItem* target) {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void click(const QString& name) { click(item(name)); }
    void key(Qt::Key key) { QTest::keyClick(&view_, key); }
    QQuickItem* focused() const { return view_.activeFocusItem(); }
    void hide() {
        view_.hide();
        QCoreApplication::processEvents();
    }
    void show() {
        view_.show();
        if (!QTest::qWaitForWindowExposed(&view_)) qFatal("window not shown");
    }
    // Where the item's top and bottom edges are in the view.
    static qreal top(const QQuickItem* item) { return item->mapToScene(QPointF()).y(); }
    static qreal bottom(const QQuickItem* item) { return item->mapToScene(QPointF(0, item->height())).y(); }
    // Whether the row is drawn whole: no ancestor fades it or cuts part of it off.
    static bool whole(const QQuickItem* row) {
        if (!isShown(row) || row->height() <= 0) return false;
        for (const QQuickItem* up = row->parentItem(); up; up = up->parentItem()) {
            if (up->opacity() < 1) return false;
            const qreal y = row->mapToItem(up, QPointF()).y();
            if (up->clip() && (y < 0 || y + row->height() > up->height() + 0.5)) return false;
        }
        return true;
    }
    bool allWhole(const QString& name) const {
        const QList<QQuickItem*> found = rows(name);
        return !found.isEmpty() && std::all_of(found.begin(), found.end(), whole);
    }
    // The animations of the view that run now.
    QStringList running() const {
        QStringList names;
        for (QObject* object : root()->findChildren<QObject*>()) {
            bool animation = false;
            for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
                animation = animation || QByteArray(m->className()) == "QQuickAbstractAnimation";
            if (animation && object->property("running").toBool())
                names.append(QString::fromLatin1(object->metaObject()->className()));
        }
        return names;
    }

private:
    // isVisible() already takes hidden ancestors into account. An item laid out with no width
    // counts as hidden as well.
    static bool isShown(const QQuickItem* item) { return item->isVisible() && item->width() > 0; }
    // Searches depth first and returns the first shown match. A hidden item of the same name
    // doesn't stop the search, which goes on into its children and siblings.
    static QQuickItem* find(QQuickItem* from, const QString& name) {
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == name && isShown(child)) return child;
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }
    // Unlike find(), skips everything below an item that isn't shown, so a container with no width
    // hides its rows too. It also looks inside matches, so nested items of the same name are
    // gathered.
    static void collect(QQuickItem* from, const QString& name, QList<QQuickItem*>& out) {
        for (QQuickItem* child : from->childItems()) {
            if (!isShown(child)) continue;
            if (child->objectName() == name) out.append(child);
            collect(child, name, out);
        }
    }

    QQuickView view_;
};

}  // namespace

class OverviewTabTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

private slots:
    void initTestCase() { Views::prepareEngine(engine_); }

    void growthAgainstTheChosenScan() {
        Fixture f = fixture();
        AppModel& m = *f.harness->model;
        Format::instance()->setHome(QString::fromStdString(f.harness->home));
        TabView tab(engine_, m);

        QVERIFY(m.snapshots()->hasBaseline());
        QTRY_VERIFY(tab.shows("growthList"));
        QVERIFY(tab.shows("baselinePicker"));
        QCOMPARE(tab.text("pickerTitle"), QStringLiteral("In the last 24 hours"));
        QCOMPARE(tab.text("freeChange"), QStringLiteral("Free space dropped by 5 GB, from 45 GB to 40 GB."));
        // Against the day-old scan only c.mkv is new in Videos; the projects are new too.
        QCOMPARE(tab.titles("growthRow"), QStringList({"c.mkv", "Projects"}));
        QCOMPARE(tab.titles("growthRow", "sizeText"), QStringList({"+3 GB", "+1.3 GB"}));
        QCOMPARE(tab.titles("growthRow", "subtitle"), QStringList({"~/Videos/c.mkv · new", "~/Projects · new"}));
        QVERIFY(!tab.shows("growthPlaceholder"));

        // The menu offers every scan after the newest, newest first.
        tab.click("baselinePicker");
        auto* menu = tab.root()->findChild<QObject*>("pickerMenu");
        QVERIFY(menu);
        QTRY_COMPARE(menu->property("count").toInt(), 2);
        // Opened at the trailing edge, it moves inward to stay within the window, as wide as
        // its entries need: not squeezed against the edge, its entries cut.
        QTRY_VERIFY(menu->property("opened").toBool());
        auto* card = qobject_cast<QQuickItem*>(menu->property("background").value<QObject*>());
        QVERIFY(card);
        const QRectF placed = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(placed.left() >= 0 && placed.right() <= tab.root()->width()
                     && placed.width() >= menu->property("implicitWidth").toReal(),
                 qPrintable(QStringLiteral("%1 wide from %2, in %3").arg(placed.width()).arg(placed.left()).arg(tab.root()->width())));
        QObject* older = tab.root()->findChild<QObject*>("pickerItem2");
        QVERIFY(older);
        QCOMPARE(older->property("text").toString(), QStringLiteral("In the last 6 days"));
        QCOMPARE(tab.root()->findChild<QObject*>("pickerItem1")->property("text").toString(),
                 QStringLiteral("In the last 24 hours"));
        QVERIFY(QMetaObject::invokeMethod(older, "triggered"));
        QTRY_COMPARE(tab.text("pickerTitle"), QStringLiteral("In the last 6 days"));
        QTRY_COMPARE(tab.text("freeChange"), QStringLiteral("Free space dropped by 10 GB, from 50 GB to 40 GB."));
        // The scan of six days ago lacked b.mkv too.
        QTRY_COMPARE(tab.titles("growthRow"), QStringList({"c.mkv", "Projects", "b.mkv"}));
        QCOMPARE(tab.titles("growthRow", "sizeText"), QStringList({"+3 GB", "+1.3 GB", "+1 GB"}));

        // A tap on a file's row opens its folder in Folders.
        tab.click(tab.rows("growthRow").front());
        QCOMPARE(m.navigation()->tab(), Tab::folders);
        QCOMPARE(m.navigation()->folderPath(), QString::fromStdString(f.harness->home + "/Videos"));
    }

    // The picker's menu, opened from the keys, hands them back to the picker when it closes.
    void baselineMenuByKeys() {
        Fixture f = fixture();
        TabView tab(engine_, *f.harness->model);
        QTRY_VERIFY(tab.shows("baselinePicker"));
        QQuickItem* picker = tab.item("baselinePicker");
        picker->forceActiveFocus(Qt::TabFocusReason);
        tab.key(Qt::Key_Down);
        auto* menu = tab.root()->findChild<QObject*>("pickerMenu");
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        tab.key(Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(tab.focused(), picker);
    }

    void damagedBaseline() {
        Fixture f = fixture(true);
        AppModel& m = *f.harness->model;
        TabView tab(engine_, m);
        QCOMPARE(m.snapshots()->entries().size(), size_t(3));
        QVERIFY(m.snapshots()->hasBaseline());
        // The damaged scan is still the default baseline, since listing the history doesn't drop
        // it. Only the attempt to read it marks it as unavailable.
        QCOMPARE(m.snapshots()->baselineEntry()->url, f.dayOld);
        QTRY_VERIFY(m.snapshots()->baselineUnavailable());
        QVERIFY(tab.shows("growthPlaceholder"));
        QCOMPARE(tab.item("growthPlaceholder")->property("text").toString(),
                 QStringLiteral("The earlier scan couldn't be read. Pick another one above."));
        QVERIFY(!tab.shows("growthList"));
        QVERIFY(!tab.shows("freeChange"));
        // Another scan reads fine.
        m.snapshots()->chooseBaseline(2);
        // Index 2 is the six-day-old scan, whose file was left whole, so the list replaces the
        // placeholder.
        QTRY_VERIFY(tab.shows("growthList"));
        QVERIFY(!tab.shows("growthPlaceholder"));
    }

    void placeholders() {
        ModelHarness h;
        h.reading = VolumeStatus{"this computer", 500 * GB, 40 * GB};
        // With no stored scans, the one installed below has nothing to be compared with, hence no
        // picker and no free-space line.
        testing::loadEmptyHistory(*h.model);
        testing::install(*h.model, testing::snapshotOf(folder(h.home, {file("small", 30 * MB)})));
        h.model->snapshots()->recompute();
        testing::settle();
        TabView tab(engine_, *h.model);
        QVERIFY(!tab.shows("baselinePicker"));
        QCOMPARE(tab.item("growthPlaceholder")->property("text").toString(),
                 QStringLiteral("After the next scan, this shows where new space went."));
        QVERIFY(!tab.shows("freeChange"));
        QVERIFY(tab.shows("suggestionsPlaceholder"));
        QCOMPARE(tab.item("suggestionsPlaceholder")->property("text").toString(),
                 QStringLiteral("Nothing obvious to clean up."));
        QVERIFY(!tab.shows("trashCard"));
        QVERIFY(!tab.shows("backupCard"));
    }

    void expandButton_data() {
        QTest::addColumn<int>("extra");  // growth rows besides Videos (and the projects' growth)
        QTest::addColumn<int>("count");  // the growth list's length
        QTest::newRow("few") << 0 << 2;
        QTest::newRow("many") << 8 << 10;
    }
    void expandButton() {
        QFETCH(int, extra);
        QFETCH(int, count);
        Fixture f = fixture(false, extra);
        AppModel& m = *f.harness->model;
        TabView tab(engine_, m);
        QTRY_VERIFY(tab.shows("growthList"));
        QCOMPARE(m.lists()->growth()->count(), count);
        if (count < 6) {
            QCOMPARE(tab.rows("growthRow").size(), count);
            QVERIFY(!tab.shows("expandButton"));
            return;
        }
        QCOMPARE(count, 10);  // the model's limit
        QCOMPARE(tab.rows("growthRow").size(), 5);
        QVERIFY(tab.shows("expandButton"));
        QQuickItem* button = tab.item("expandButton");
        QCOMPARE(button->property("contentItem").value<QQuickItem*>()->property("text").toString(),
                 QStringLiteral("Show all 10"));
        const qreal folded = TabView::top(button);
        tab.click(button);
        QCOMPARE(button->property("contentItem").value<QQuickItem*>()->property("text").toString(),
                 QStringLiteral("Show less"));
        // The five rows fold in: they end drawn whole, and the list ends at the last of them.
        QTRY_COMPARE(tab.rows("growthRow").size(), 10);
        QTRY_VERIFY(tab.allWhole("growthRow"));
        QTRY_COMPARE(TabView::top(button), TabView::bottom(tab.rows("growthRow").back()) + 10);

        // Folding them away again gives the list back its first height; a window that hides
        // halfway lands the fold at once instead of animating unseen.
        tab.click(button);
        tab.hide();
        QCOMPARE(tab.running(), QStringList());
        tab.show();
        QCOMPARE(tab.running(), QStringList());
        QTRY_COMPARE(tab.rows("growthRow").size(), 5);
        QTRY_COMPARE(TabView::top(button), folded);
        QVERIFY(tab.allWhole("growthRow"));
    }

    // A snapshot with two dependency folders and a Trash of `trashBytes`.
    void suggestionsAndTrash_data() {
        QTest::addColumn<qint64>("trashBytes");
        QTest::newRow("Trash card") << qint64(2 * GB);
        QTest::newRow("Trash row") << qint64(700 * MB);
    }
    void suggestionsAndTrash() {
        QFETCH(qint64, trashBytes);
        ModelHarness h;
        h.reading = VolumeStatus{"this computer", 500 * GB, 40 * GB};
        AppModel& m = *h.model;
        testing::loadEmptyHistory(m);
        testing::install(
            m, testing::snapshotOf(folder(
                   h.home, {folder("Projects", {folder("a", {folder("node_modules", {file("pack", 600 * MB)})}),
                                                folder("b", {folder("node_modules", {file("pack", 400 * MB)})})}),
                            folder(".local", {folder("share", {folder("Trash", {folder("files", {file("old.zip", trashBytes)})})})})})));
        m.snapshots()->recompute();
        testing::settle();
        Format::instance()->setHome(QString::fromStdString(h.home));
        TabView tab(engine_, m);
        const bool card = trashBytes >= GB;
        QCOMPARE(tab.shows("trashCard"), card);

        // The group expands to its locations and stays expanded when the list is rebuilt.
        const QString header = QStringLiteral("node_modules (2)");
        QVERIFY2(tab.titles("suggestionRow").contains(header), qPrintable(tab.titles("suggestionRow").join(", ")));
        const qreal folded = tab.item("suggestionList")->height();
        auto headerRow = [&] { return tab.rows("suggestionRow")[int(tab.titles("suggestionRow").indexOf(header))]; };
        tab.click(headerRow());
        QTRY_VERIFY(tab.titles("suggestionRow").contains("~/Projects/a"));
        QVERIFY(tab.titles("suggestionRow").contains("~/Projects/b"));
        QTRY_VERIFY(tab.allWhole("suggestionRow"));
        m.snapshots()->applyEdit(h.home, [](Snapshot&) { return true; });
        testing::settle();
        QVERIFY(tab.titles("suggestionRow").contains("~/Projects/a"));
        QVERIFY(tab.allWhole("suggestionRow"));
        // Collapsed, the locations fold away and the list takes its first height again.
        tab.click(headerRow());
        QTRY_VERIFY(!tab.titles("suggestionRow").contains("~/Projects/a"));
        QVERIFY(!tab.titles("suggestionRow").contains("~/Projects/b"));
        QTRY_COMPARE(tab.item("suggestionList")->height(), folded);

        if (card) {
            QVERIFY(!tab.titles("suggestionRow").contains("Trash"));
            QQuickItem* trashCard = tab.item("trashCard");
            QCOMPARE(trashCard->property("detail").toString(), QStringLiteral("It takes space until you empty it."));
            m.cleanups()->setCleanupRunning("trash", true);
            QTRY_VERIFY(tab.shows("spinner"));
            QVERIFY(!tab.shows("primaryButton"));
            QCOMPARE(tab.text("busyText"), QStringLiteral("Emptying…"));
            m.cleanups()->setCleanupRunning("trash", false);
            QTRY_VERIFY(tab.shows("secondaryButton"));
            tab.click("secondaryButton");  // Show contents
            QCOMPARE(m.navigation()->tab(), Tab::folders);
            QCOMPARE(m.navigation()->folderPath(), QString::fromStdString(h.home + "/.local/share/Trash"));
            return;
        }
        QQuickItem* trashRow = tab.rows("suggestionRow")[int(tab.titles("suggestionRow").indexOf("Trash"))];
        QCOMPARE(trashRow->property("buttonTitle").toString(), QStringLiteral("Empty"));
        QVERIFY(QMetaObject::invokeMethod(trashRow, "buttonClicked"));
        QVERIFY(m.cleanups()->confirmation()->active());
        QCOMPARE(m.cleanups()->confirmation()->property("title").toString(), QStringLiteral("Empty the Trash?"));
        m.cleanups()->setCleanupRunning("trash", true);
        QTRY_VERIFY(tab.rows("suggestionRow")[int(tab.titles("suggestionRow").indexOf("Trash"))]->property("isBusy").toBool());
        m.cleanups()->setCleanupRunning("trash", false);
    }

    // A rescan in which a suggestion is gone, with a group open: the rows go and nothing warns.
    void suggestionGoneAfterRescan() {
        ModelHarness h;
        h.reading = VolumeStatus{"this computer", 500 * GB, 40 * GB};
        AppModel& m = *h.model;
        testing::loadEmptyHistory(m);
        const Node trash = folder(".local", {folder("share", {folder("Trash", {folder("files", {file("old.zip", 700 * MB)})})})});
        const Node projects =
            folder("Projects", {folder("a", {folder("node_modules", {file("pack", 600 * MB)})}),
                                folder("b", {folder("node_modules", {file("pack", 400 * MB)})})});
        testing::install(m, testing::snapshotOf(folder(h.home, {projects, trash})));
        m.snapshots()->recompute();
        testing::settle();
        Format::instance()->setHome(QString::fromStdString(h.home));
        TabView tab(engine_, m);
        const QString header = QStringLiteral("node_modules (2)");
        QTRY_VERIFY(tab.titles("suggestionRow").contains(header));
        tab.click(tab.rows("suggestionRow")[int(tab.titles("suggestionRow").indexOf(header))]);
        QTRY_VERIFY(tab.titles("suggestionRow").contains("~/Projects/a"));

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        testing::install(m, testing::snapshotOf(folder(h.home, {trash})));
        m.snapshots()->recompute();
        testing::settle();
        QTRY_VERIFY(!tab.titles("suggestionRow").contains(header));
        QVERIFY(!tab.titles("suggestionRow").contains("~/Projects/a"));
        QVERIFY(tab.titles("suggestionRow").contains("Trash"));
    }
};

// The view needs a GUI application, unlike tests that open no window.
QTEST_MAIN(OverviewTabTest)
#include "overview_tab_test.moc"
