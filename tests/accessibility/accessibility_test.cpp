// What assistive technology reads of the root view: the accessible tree of the window in each
// main state (welcome, first scan, each tab over a fixture home, settings, the confirmation
// card) holds no control, tab, row, switch or picker without a role and a name; a row reads
// "<name>, <size>" with its detail as description; toggles, pickers and disclosure rows carry
// their states as states.

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>

#include "app/model/confirmation_card.h"
#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"
#include "model/model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;

namespace {

// Decimal, not 1024-based: a fixture file of 4 * GB has to read as exactly "4 GB" in the row test.
constexpr int64_t GB = 1'000'000'000;


// Roles a user acts on: each needs a name.
bool interactive(QAccessible::Role role) {
    // A role left out here is not counted and may lack a name. problems() then only looks at it
    // when it can take the focus.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
        return true;
    default:
        return false;
    }
}

// The interface is not owned: Qt's accessibility cache keeps it while the object behind it lives.
// A Found is therefore good only until the window rebuilds that part of its tree.
struct Found {
    QAccessibleInterface* iface;
    QString path;  // roles and names from the window down, for messages
};

// Every showing object under `from`, depth first.
void walk(QAccessibleInterface* from, const QString& path, std::vector<Found>& out) {
    for (int i = 0; i < from->childCount(); ++i) {
        QAccessibleInterface* child = from->child(i);
        // An invisible child is skipped together with everything below it, so controls on hidden
        // pages are neither counted nor reported.
        if (!child || child->state().invisible) continue;
        // The role is written in hexadecimal, as in Qt's list of roles: a button named Settings
        // directly under the window gives "window / 2b:Settings".
        const QString here = path + " / " + QString::number(child->role(), 16) + ":" + child->text(QAccessible::Name);
        // A parent goes in before its children, so findObject() returns the outer of two nested
        // matches.
        out.push_back({child, here});
        walk(child, here, out);
    }
}

// The problems of the window's showing tree: an interactive object without a name, a
// focusable one without a role.
QStringList problems(QWindow* window, int* interactiveCount = nullptr) {
    std::vector<Found> all;
    // The walk starts with the window's children; the window itself is not in the list.
    walk(QAccessible::queryAccessibleInterface(window), "window", all);
    QStringList bad;
    int count = 0;
    for (const Found& f : all) {
        const QAccessible::Role role = f.iface->role();
        if (interactive(role)) {
            ++count;
            // Trimmed, because a name of blanks alone would be read out as silence.
            if (f.iface->text(QAccessible::Name).trimmed().isEmpty()) bad << "unnamed: " + f.path;
        } else if (f.iface->state().focusable && (role == QAccessible::NoRole || role == QAccessible::Client)) {
            // Neither role tells a listener what has the focus, so an object that the keyboard can
            // reach must not keep one of them.
            bad << "no role: " + f.path;
        }
    }
    // Lets the caller tell a good tree from an almost empty one, which would have no problems
    // either.
    if (interactiveCount) *interactiveCount = count;
    // With A11Y_DUMP set to any value, the paths of all showing objects are printed, which helps
    // when a name or role has to be looked up.
    if (qEnvironmentVariableIsSet("A11Y_DUMP")) for (const Found& f : all) qInfo("%s", qPrintable(f.path));
    return bad;
}

// The first showing object with `role` whose name satisfies `match`.
QAccessibleInterface* findObject(QWindow* window, QAccessible::Role role,
                                 const std::function<bool(const QString&)>& match) {
    // Walks the tree afresh on each call, so a call made after a change sees the new objects. A
    // null result means that nothing showing matched.
    std::vector<Found> all;
    walk(QAccessible::queryAccessibleInterface(window), "window", all);
    for (const Found& f : all)
        if (f.iface->role() == role && match(f.iface->text(QAccessible::Name))) return f.iface;
    return nullptr;
}

// The main states the walk visits.
enum class State { welcome, firstScan, overview, folders, files, developer, settings, card };

// Builds a model in the asked state. Each stage adds to the one before it: volume and empty
// history for welcome, a started scan for firstScan, and an installed snapshot for the rest.
std::unique_ptr<ModelHarness> harness(State state) {
    auto h = std::make_unique<ModelHarness>(std::nullopt, [](ModelServices& services) {
        // startScan takes the job and never reports progress or an outcome, so the first scan
        // stays under way for as long as the test looks at it.
        services.notifier = nullptr;
        services.startScan = [](ScanJob, std::function<void(const DiskScanner::Progress&)>,
                                std::function<void(ScanOutcome)>) {};
    });
    h->reading = VolumeStatus{"this computer", 494 * GB, 45 * GB};
    AppModel& m = *h->model;
    m.space()->refreshVolume();
    testing::loadEmptyHistory(m);
    // Returns before any snapshot is installed, as the welcome state is the one without a scan.
    if (state == State::welcome) return h;
    if (state == State::firstScan) {
        m.scanning()->scan();
        return h;
    }
    // The tests rely on these names: disk.iso under Downloads is the row read in the large files
    // tab, and the two node_modules folders, 1 GB in each of two projects, make the group that the
    // disclosure test opens.
    testing::install(m, snapshotOf(folder(h->home, {
        folder("Downloads", {file("disk.iso", 4 * GB), file("movie.mkv", 2 * GB)}),
        folder("Projects", {folder("site", {folder("node_modules", {file("a.js", GB)})}),
                            folder("app", {folder("node_modules", {file("b.js", GB)})})}),
    })));
    m.snapshots()->recompute();
    testing::settle();
    // State::overview has no case of its own: it falls to the default and shows the tab the model
    // starts with.
    switch (state) {
    case State::folders: m.navigation()->setTab(Tab::folders); break;
    case State::files: m.navigation()->setTab(Tab::files); break;
    case State::developer: m.navigation()->setTab(Tab::developer); break;
    case State::settings: m.navigation()->setShowingSettings(true); break;
    case State::card: {
        Confirmation card;
        card.title = QStringLiteral("Move to Trash?");
        card.subject = QStringLiteral("disk.iso");
        card.note = QStringLiteral("You can put it back.");
        card.actionTitle = QStringLiteral("Move to Trash");
        // Does nothing, since the card is only looked at and its action is not pressed.
        card.perform = [] {};
        m.cleanups()->confirmation()->show(std::move(card));
        break;
    }
    default: break;
    }
    return h;
}

// Shows the root view over a model in a real window of fixed size. The view holds a plain pointer
// to the model, so the harness must outlive the panel; the tests declare the harness first, which
// destroys it last.
class Panel {
public:
    Panel(QQmlEngine& engine, AppModel& model) : view_(&engine, nullptr) {
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        // Has to come before setSource(), which creates the root object with these values.
        view_.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
                                    {QStringLiteral("windowed"), false}});
        view_.resize(460, 700);
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marrowfen/panel/RootView.qml")));
        // qFatal ends the run here. A QVERIFY would only return from the constructor and let the
        // test go on with an unusable window.
        if (view_.status() != QQuickView::Ready) qFatal("%s", qPrintable(view_.errors().value(0).toString()));
        view_.show();
        if (!QTest::qWaitForWindowExposed(&view_)) qFatal("window not shown");
        settle();
    }
    // Call this after an action and before reading the tree again, so that pending layout and
    // queued events have taken effect.
    void settle() {
        testing::settle();
        QQuickTest::qWaitForPolish(&view_);
        QCoreApplication::processEvents();
    }
    QQuickView& window() { return view_; }

private:
    QQuickView view_;
};

}  // namespace

// One QML engine serves all the tests, while each test makes its own harness and window, so no
// model state passes from one to the next.
class AccessibilityTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

private slots:
    void initTestCase() {
        // The expected texts, such as "disk.iso, 4 GB", are the English ones, whatever the locale
        // of the machine that runs the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // As when a screen reader listens (with_a11y_bus.sh): Qt's bridge has joined the
        // accessibility bus, and controls expose their roles only then.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        // Comes before any test loads QML with this engine, the root view or the component written
        // inline below.
        Views::prepareEngine(engine_);
    }

    // Qt Test runs this before the test of the same name and then runs that test once per row. The
    // numbers are lower bounds, so adding a control does not break a row, but a page that failed
    // to appear does.
    void everyInteractiveObjectHasARoleAndAName_data() {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("atLeast");  // interactive objects the state shows, at least
        QTest::addRow("welcome") << State::welcome << 2;
        QTest::addRow("first scan") << State::firstScan << 2;
        QTest::addRow("overview") << State::overview << 8;
        QTest::addRow("folders") << State::folders << 8;
        QTest::addRow("large files") << State::files << 8;
        QTest::addRow("developer") << State::developer << 6;
        QTest::addRow("settings") << State::settings << 8;
        QTest::addRow("confirmation card") << State::card << 3;
    }
    void everyInteractiveObjectHasARoleAndAName() {
        QFETCH(State, state);
        QFETCH(int, atLeast);
        auto h = harness(state);
        Panel panel(engine_, *h->model);
        int count = 0;
        const QStringList bad = problems(&panel.window(), &count);
        // Checked before the count, and joined into one message, so a single run names all the
        // faulty objects of the state.
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join("\n")));
        QVERIFY2(count >= atLeast, qPrintable(QString::number(count)));
    }

    void tabsAndRowsReadTheirNamesAndStates() {
        auto h = harness(State::files);
        Panel panel(engine_, *h->model);
        QWindow* w = &panel.window();
        QAccessibleInterface* tab = findObject(w, QAccessible::PageTab, [](const QString& n) { return n == "Large files"; });
        QVERIFY(tab);
        QVERIFY(tab->state().selected);
        QVERIFY(!findObject(w, QAccessible::PageTab, [](const QString& n) { return n == "Overview"; })->state().selected);
        QAccessibleInterface* row = findObject(w, QAccessible::ListItem, [](const QString& n) { return n.startsWith("disk.iso"); });
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("disk.iso, 4 GB"));
        // Only the parent folder's name is looked for, as the rest of the description is not what
        // this test pins down.
        QVERIFY2(row->text(QAccessible::Description).contains("Downloads"), qPrintable(row->text(QAccessible::Description)));
        QVERIFY(row->state().focusable);
        QVERIFY(row->actionInterface());
        // The row's menu must also be open to assistive technology, which has no right click and
        // asks for it by this action.
        QVERIFY(row->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // The gear is named by its tool tip.
        QVERIFY(findObject(w, QAccessible::Button, [](const QString& n) { return n == "Settings"; }));
    }

    void aDisclosureRowCarriesExpandedAsAState() {
        auto h = harness(State::overview);
        Panel panel(engine_, *h->model);
        QWindow* w = &panel.window();
        QAccessibleInterface* header = findObject(w, QAccessible::ListItem, [](const QString& n) { return n.startsWith("node_modules"); });
        QVERIFY(header);
        // The three flags are separate bits, so a row could claim both open and closed; the test
        // checks each of them before and after the press.
        QVERIFY(header->state().expandable);
        QVERIFY(header->state().collapsed);
        QVERIFY(!header->state().expanded);
        // The state already says that the row is closed. The same word in the description would be
        // read out twice.
        QVERIFY(header->text(QAccessible::Description) != QStringLiteral("Collapsed"));
        header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        panel.settle();
        // The rows are made afresh as the group opens.
        header = findObject(w, QAccessible::ListItem, [](const QString& n) { return n.startsWith("node_modules"); });
        QVERIFY(header);
        QVERIFY(header->state().expanded);
        QVERIFY(!header->state().collapsed);
    }

    // The same promise for the kit's own RowDisclosure, loaded alone without the root view or a
    // model. It shows as a button here, where the overview's group header is a list item.
    void theKitDisclosureRowToo() {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport QuenbyUI\nItem { width: 300; height: 100\n"
                          "  RowDisclosure { width: 300; title: \"Details\" } }",
                          QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        QQuickView view(&engine_, nullptr);
        // This sets the visual parent only. The item still belongs to made, which is declared
        // before the view and so is destroyed after it.
        qobject_cast<QQuickItem*>(made.get())->setParentItem(view.contentItem());
        view.resize(300, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QAccessibleInterface* header = findObject(&view, QAccessible::Button, [](const QString& n) { return n == "Details"; });
        QVERIFY(header);
        QVERIFY(header->state().expandable && header->state().collapsed);
        QVERIFY(header->text(QAccessible::Description).isEmpty());
        header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The same interface is read again without a new search, since this row changes its state
        // in place.
        QVERIFY(header->state().expanded);
    }

    void togglesAndPickersOfTheSettingsPage() {
        auto h = harness(State::settings);
        Panel panel(engine_, *h->model);
        QWindow* w = &panel.window();
        // A picker is named by its row, not by the entry it shows.
        QAccessibleInterface* picker = findObject(w, QAccessible::ComboBox, [](const QString& n) { return n == "Warn me below"; });
        QVERIFY(picker);
        // No picker may take the text of its chosen entry as its name; that text belongs in the
        // value, as checked for the next picker.
        QVERIFY(!findObject(w, QAccessible::ComboBox, [](const QString& n) { return n.endsWith("GB free"); }));
        QAccessibleInterface* presence = findObject(w, QAccessible::ComboBox, [](const QString& n) { return n.startsWith("Show Marrowfen"); });
        QVERIFY(presence);
        QVERIFY(!presence->text(QAccessible::Value).isEmpty());
        // A switch says whether it is on.
        std::vector<Found> all;
        walk(QAccessible::queryAccessibleInterface(w), "window", all);
        QAccessibleInterface* toggle = nullptr;
        // Searches by the checkable state rather than through findObject(), so the test does not
        // depend on which role the switch has.
        for (const Found& f : all)
            if (f.iface->state().checkable && f.iface->text(QAccessible::Name) == "Open at login") toggle = f.iface;
        QVERIFY(toggle);
        const bool was = toggle->state().checked;
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        panel.settle();
        // The state flags are bit fields, so the cast gives QCOMPARE two values of the same type.
        QCOMPARE(bool(toggle->state().checked), !was);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
