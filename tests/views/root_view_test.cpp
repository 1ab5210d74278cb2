// The root view over a real model with test services: which blocks the main page shows in
// each state (stored snapshots come from a fixture store), the confirmation card by keyboard
// and pointer, the page swap, and that a hidden root view runs no timer or endless animation.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTextDocument>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

#include "app/model/cleanup_texts.h"
#include "app/model/note_markup.h"
#include "app/views/app_theme.h"
#include "app/views/engine_setup.h"
#include "app/views/qml_modules.h"
#include "model/model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;

namespace {

constexpr int64_t GB = 1'000'000'000;

// The model's state before the view is made.
struct Setup {
    bool stored = false;    // a snapshot in the store, loaded as start() loads the history
    bool scanning = false;  // a scan runs (held: it never finishes)
    bool message = false;   // a result line is set
    bool loading = false;   // the history is still being read
};

// A harness whose scans are held, with a volume reading, set up as `setup` says.
std::unique_ptr<ModelHarness> harness(const Setup& setup) {
    auto h = std::make_unique<ModelHarness>(std::nullopt, [](ModelServices& services) {
        services.notifier = nullptr;
        services.startScan = [](ScanJob, std::function<void(const DiskScanner::Progress&)>,
                                std::function<void(ScanOutcome)>) {};
    });
    h->reading = VolumeStatus{"this computer", 494 * GB, 45 * GB};
    AppModel& m = *h->model;
    m.space()->refreshVolume();
    if (setup.stored) {
        const auto saved = SnapshotStore(h->storeFolder())
                               .save(snapshotOf(folder(h->home, {file("disk.iso", 3 * GB)})));
        if (!std::holds_alternative<SnapshotStore::Entry>(saved)) qFatal("could not store the fixture snapshot");
    }
    m.snapshots()->loadHistory({});
    if (!QTest::qWaitFor([&] { return m.snapshots()->historyLoaded(); })) qFatal("history did not load");
    if (setup.loading) m.snapshots()->setHistoryLoading(true);
    if (setup.scanning) m.scanning()->scan();
    if (setup.message) m.cleanups()->setMessage(QStringLiteral("Moved disk.iso to the Trash (3 GB)."));
    return h;
}

// One root view in a window of its own over `model`.
class Panel {
public:
    Panel(QQmlEngine& engine, AppModel& model, bool show = true) : view_(&engine, nullptr) {
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
                                    {QStringLiteral("windowed"), false}});
        view_.resize(460, 700);
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marrowfen/panel/RootView.qml")));
        if (view_.status() != QQuickView::Ready) qFatal("%s", qPrintable(view_.errors().value(0).toString()));
        if (show) this->show();
    }

    void show() {
        view_.show();
        view_.requestActivate();
        if (!QTest::qWaitForWindowActive(&view_)) qFatal("window not active");
    }
    void hide() {
        view_.hide();
        QCoreApplication::processEvents();
    }

    QQuickView& window() { return view_; }
    QQuickItem* root() const { return view_.rootObject(); }
    // By object name, through the visual tree too (a Repeater's delegates are not QObject
    // children of anything the view declares).
    QQuickItem* item(const QString& name) const { return find(root(), name); }
    // Whether the item is on screen as the next frame draws it: visible and given a size by
    // its layout.
    bool shows(const QString& name) const {
        settleLayout();
        const QQuickItem* found = item(name);
        return found && found->isVisible() && found->width() > 0;
    }
    // At the item's centre as the next frame places it.
    void click(const QString& name) {
        settleLayout();
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

private:
    // A layout places what a model change made visible only in its polish pass before the
    // next frame, which comes when the event loop next delivers the window's update request;
    // until then a newly shown block has no size and the blocks below it sit where they were.
    void settleLayout() const {
        if (!QQuickTest::qWaitForPolish(&view_)) qFatal("the root view's layout did not settle");
    }

    static QQuickItem* find(QQuickItem* from, const QString& name) {
        if (auto* found = from->findChild<QQuickItem*>(name)) return found;
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }

    QQuickView view_;
};

// Timers and endless animations of the view that are running now, by QML type.
QStringList running(QObject* root) {
    QStringList names;
    for (QObject* object : root->findChildren<QObject*>()) {
        const QMetaObject* meta = object->metaObject();
        const bool timer = QByteArray(meta->className()) == "QQmlTimer";
        bool animation = false;
        for (const QMetaObject* m = meta; m; m = m->superClass())
            animation = animation || QByteArray(m->className()) == "QQuickAbstractAnimation";
        if ((timer || animation) && object->property("running").toBool())
            names.append(QString::fromLatin1(meta->className()) + QLatin1Char(':') + object->objectName());
    }
    return names;
}

const QStringList blockNames{"loadingHistory", "welcome", "summary", "firstScan", "tabBar", "tab", "banner", "footer"};

}  // namespace

class RootViewTest : public QObject {
    Q_OBJECT

    QQmlEngine engine_;

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Views::prepareEngine(engine_);
    }

    void mainPageBlocks_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("blocks");
        QTest::addRow("history loading, a message waits") << false << false << true << true << QStringList{"loadingHistory"};
        QTest::addRow("nothing stored, no scan") << false << false << false << false << QStringList{"welcome"};
        QTest::addRow("a message waits on the welcome page") << false << false << true << false << QStringList{"welcome"};
        QTest::addRow("first scan") << false << true << false << false << QStringList{"summary", "firstScan", "footer"};
        QTest::addRow("first scan with a message")
            << false << true << true << false << QStringList{"summary", "firstScan", "banner", "footer"};
        QTest::addRow("stored snapshot") << true << false << false << false << QStringList{"summary", "tabBar", "tab", "footer"};
        QTest::addRow("stored snapshot, scanning")
            << true << true << false << false << QStringList{"summary", "tabBar", "tab", "footer"};
        QTest::addRow("stored snapshot with a message")
            << true << false << true << false << QStringList{"summary", "tabBar", "tab", "banner", "footer"};
    }
    void mainPageBlocks() {
        QFETCH(bool, stored);
        QFETCH(bool, scanning);
        QFETCH(bool, message);
        QFETCH(bool, loading);
        QFETCH(QStringList, blocks);
        auto h = harness({stored, scanning, message, loading});
        Panel panel(engine_, *h->model);
        QVERIFY(panel.shows("topBar"));
        for (const QString& name : blockNames) QVERIFY2(panel.shows(name) == blocks.contains(name), qPrintable(name));
        // The footer's form follows the scan.
        if (blocks.contains("footer")) {
            QCOMPARE(panel.shows("compactProgress"), scanning);
            QCOMPARE(panel.shows("lastScan"), !scanning && stored);
            QCOMPARE(panel.shows("scanNowButton"), !scanning);
        }
    }

    // Start and Stop move between the welcome page and the first-scan page; the tabs come
    // with the first snapshot, and the selected tab survives the settings page.
    void pagesFollowTheModel() {
        auto h = harness({});
        AppModel& m = *h->model;
        Panel panel(engine_, m);
        QVERIFY(panel.shows("welcome"));
        QTest::keyClick(&panel.window(), Qt::Key_Return);  // the welcome page's default button
        QVERIFY(m.scanning()->hasScanProgress());
        QVERIFY(panel.shows("firstScan") && panel.shows("footer") && !panel.shows("welcome"));
        panel.click("stopFirstScan");
        QVERIFY(!m.scanning()->hasScanProgress());
        QVERIFY(panel.shows("welcome") && !panel.shows("footer"));

        marrowfen::testing::install(m, snapshotOf(folder(h->home, {file("a.iso", GB)})));
        QVERIFY(panel.shows("tabBar") && !panel.shows("welcome"));
        panel.click("tab:Large files");
        QCOMPARE(m.navigation()->tab(), Tab::files);
        m.navigation()->setShowingSettings(true);
        QVERIFY(panel.shows("settingsPage") && !panel.shows("mainPage"));
        m.navigation()->setShowingSettings(false);
        QCOMPARE(m.navigation()->tab(), Tab::files);
        QVERIFY(panel.shows("tab:Large files"));
    }

    // The gear and Back slide; a plain write (the menu's "Settings…", the panel hiding)
    // swaps at once.
    void settingsPageSlidesOnlyWhenAsked() {
        auto h = harness({true, false, false});
        AppModel& m = *h->model;
        Panel panel(engine_, m);
        panel.click("settingsButton");
        QVERIFY(m.navigation()->showingSettings());
        QVERIFY(m.navigation()->settingsSlides());
        const double during = panel.root()->property("swap").toDouble();
        QVERIFY2(during < 1, qPrintable(QString::number(during)));
        QTRY_COMPARE(panel.root()->property("swap").toDouble(), 1.0);
        panel.click("backButton");
        QVERIFY(!m.navigation()->showingSettings());
        QTRY_COMPARE(panel.root()->property("swap").toDouble(), 0.0);

        m.navigation()->setShowingSettings(true);
        QCOMPARE(panel.root()->property("swap").toDouble(), 1.0);
        m.navigation()->setShowingSettings(false);
        QCOMPARE(panel.root()->property("swap").toDouble(), 0.0);
    }

    void confirmation_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("runs");
        QTest::addRow("Return") << "return" << 1;
        QTest::addRow("Return twice") << "return twice" << 1;
        QTest::addRow("Enter on the keypad") << "enter" << 1;
        QTest::addRow("the action button") << "confirm button" << 1;
        QTest::addRow("Cancel") << "cancel button" << 0;
        QTest::addRow("a click on the dimmed page") << "backdrop" << 0;
    }
    void confirmation() {
        QFETCH(QString, gesture);
        QFETCH(int, runs);
        auto h = harness({true, false, false});
        AppModel& m = *h->model;
        ConfirmationCard* card = m.cleanups()->confirmation();
        Panel panel(engine_, m);

        int ran = 0;
        bool clearedBeforeRun = true;
        Confirmation c;
        c.title = QStringLiteral("Delete permanently?");
        c.subject = QStringLiteral("disk.iso \u00B7 3 GB");
        c.detail = QStringLiteral("~/disk.iso");
        c.note = CleanupTexts::itemDeletionNote();
        c.actionTitle = QStringLiteral("Delete");
        c.perform = [&] {
            ++ran;
            clearedBeforeRun = clearedBeforeRun && !card->active();
        };
        card->show(std::move(c));
        QVERIFY(panel.shows("confirmationCard"));

        // A click on the card itself does nothing.
        panel.click("cardTitle");
        QVERIFY(card->active());

        if (gesture == "return") QTest::keyClick(&panel.window(), Qt::Key_Return);
        if (gesture == "enter") QTest::keyClick(&panel.window(), Qt::Key_Enter, Qt::KeypadModifier);
        if (gesture == "return twice") {
            QTest::keyClick(&panel.window(), Qt::Key_Return);
            QTest::keyClick(&panel.window(), Qt::Key_Return);
        }
        if (gesture == "confirm button") panel.click("confirmButton");
        if (gesture == "cancel button") panel.click("cancelButton");
        if (gesture == "backdrop") QTest::mouseClick(&panel.window(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 20));
        QCoreApplication::processEvents();

        QCOMPARE(ran, runs);
        QVERIFY(clearedBeforeRun);
        QVERIFY(!card->active());
        QVERIFY(!panel.shows("confirmationCard"));
        // With the card gone, Return reaches nothing that acts.
        QTest::keyClick(&panel.window(), Qt::Key_Return);
        QCOMPARE(ran, runs);
    }

    // The figure, the bar and the warning icon take the level's colour; the box shows below
    // the threshold only; the tick stands where the free space would meet the threshold.
    void summaryFollowsTheLevel_data() {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("box");
        QTest::addRow("free == threshold") << qint64(20 * GB) << "ink" << false;
        QTest::addRow("low") << qint64(15 * GB) << "warning" << true;
        QTest::addRow("critical") << qint64(9 * GB) << "critical" << true;
    }
    void summaryFollowsTheLevel() {
        QFETCH(qint64, free);
        QFETCH(QString, colour);
        QFETCH(bool, box);
        auto h = harness({true, false, false});
        h->reading = VolumeStatus{"this computer", 400 * GB, free};
        h->model->space()->refreshVolume();
        Panel panel(engine_, *h->model);
        const QColor expected = colour == "warning" ? AppTheme::instance()->warning()
                                                    : quenby::Theme::instance()->property(qPrintable(colour)).value<QColor>();
        QCOMPARE(panel.item("figure")->property("color").value<QColor>(), expected);
        QCOMPARE(panel.shows("warningBox"), box);
        const QQuickItem* tick = panel.item("tick");
        const double width = tick->parentItem()->width();
        QCOMPARE(tick->x(), (1 - 20.0 / 400) * width - 1);
    }

    // The banner's button runs its action and leaves the banner; the cross dismisses both.
    void bannerButtons() {
        auto h = harness({true, false, true});
        AppModel& m = *h->model;
        Panel panel(engine_, m);
        QVERIFY(panel.shows("banner") && !panel.shows("messageAction"));
        int ran = 0;
        m.cleanups()->setMessageAction(MessageAction{QStringLiteral("Show Trash"), [&] { ++ran; }});
        QVERIFY(panel.shows("messageAction"));
        panel.click("messageAction");
        QCOMPARE(ran, 1);
        QVERIFY(panel.shows("banner") && panel.shows("messageAction"));
        panel.click("dismiss");
        QVERIFY(!m.cleanups()->hasMessage() && !m.cleanups()->hasMessageAction());
        QVERIFY(!panel.shows("banner"));
        QCOMPARE(ran, 1);
    }

    // Names in notes show as themselves: the model escapes them, the view renders the rest.
    void notesShowDataLiterally() {
        auto h = harness({true, false, false});
        AppModel& m = *h->model;
        Panel panel(engine_, m);
        const auto visibleNote = [&] {
            QTextDocument document;
            document.setHtml(panel.item("cardNote")->property("text").toString());
            return document.toPlainText();
        };

        m.cleanups()->confirmOllamaRemove(DevTools::OllamaModel{"llama`3:lat*est_", 4 * GB, ""});
        QVERIFY(panel.shows("confirmationCard"));
        QVERIFY2(visibleNote().contains(QStringLiteral("ollama rm llama`3:lat*est_")), qPrintable(visibleNote()));

        CleanupTarget target;
        target.id = "odd";
        target.path = "a*b_c<i>";
        target.advice = "It fills again as you work.";
        target.action = CleanupTarget::DeleteContents{};
        Confirmation c;
        c.title = QStringLiteral("Clean up?");
        c.note = CleanupTexts::cleanupNote(target, QStringLiteral("~/a*b_c<i>"));
        c.actionTitle = QStringLiteral("Clean up");
        c.perform = [] {};
        m.cleanups()->confirmation()->show(std::move(c));
        QVERIFY2(visibleNote().contains(QStringLiteral("inside ~/a*b_c<i>.")), qPrintable(visibleNote()));
        QVERIFY(!panel.shows("cardDetail"));
    }

    // Names with control characters on the card and in the banner show them visibly.
    void cardAndBannerShowControlsInNames() {
        auto h = harness({true, false, false});
        AppModel& m = *h->model;
        Panel panel(engine_, m);
        Confirmation c;
        c.title = QStringLiteral("Delete permanently?");
        c.subject = QStringLiteral("line\nbreak.mov \u00B7 3 GB");
        c.detail = QStringLiteral("~/line\nbreak.mov");
        c.note = QStringLiteral("Deletes ") + NoteMarkup::literal(QStringLiteral("\u202Etxt.exe")) + QStringLiteral(".");
        c.actionTitle = QStringLiteral("Delete");
        c.perform = [] {};
        m.cleanups()->confirmation()->show(std::move(c));
        QVERIFY(panel.shows("confirmationCard"));
        QCOMPARE(panel.item("cardSubject")->property("text").toString(),
                 QStringLiteral("line\u2424break.mov \u00B7 3 GB"));
        QCOMPARE(panel.item("cardDetail")->property("text").toString(), QStringLiteral("~/line\u2424break.mov"));
        QTextDocument note;
        note.setHtml(panel.item("cardNote")->property("text").toString());
        QCOMPARE(note.toPlainText(), QStringLiteral("Deletes \u2039U+202E\u203Atxt.exe."));
        m.cleanups()->confirmation()->cancel();
        m.cleanups()->setMessage(QStringLiteral("Moved \u202Etxt.exe to the Trash (3 GB)."));
        QVERIFY(panel.shows("banner"));
        QCOMPARE(panel.item("message")->property("text").toString(),
                 QStringLiteral("Moved \u2039U+202E\u203Atxt.exe to the Trash (3 GB)."));
    }

    // The tool tip of the button that opened the card goes once the card covers the page.
    void cardHidesTheOpeningButtonsToolTip() {
        auto h = harness({true, false, false});
        AppModel& m = *h->model;
        m.navigation()->setTab(Tab::files);
        Panel panel(engine_, m);
        // Any tool tip of the page that shows, found through the visual tree (a list's rows are
        // nobody's QObject children).
        std::function<bool(QQuickItem*)> tipShownIn = [&](QQuickItem* from) {
            for (QObject* object : from->children())
                if (object->inherits("QQuickToolTip") && object->property("visible").toBool()) return true;
            const auto items = from->childItems();
            return std::any_of(items.begin(), items.end(), tipShownIn);
        };
        const auto tipShown = [&] { return tipShownIn(panel.root()); };
        QVERIFY(panel.shows("files"));
        std::function<QQuickItem*(QQuickItem*)> body = [&](QQuickItem* from) -> QQuickItem* {
            for (QQuickItem* child : from->childItems()) {
                if (child->objectName() == u"body") return child;
                if (QQuickItem* found = body(child)) return found;
            }
            return nullptr;
        };
        QQuickItem* row = body(panel.item("files"));
        QVERIFY(row);
        QTest::mouseMove(&panel.window(), row->mapToScene(QPointF(40, row->height() / 2)).toPoint());
        QVERIFY(panel.shows("trashButton"));
        QQuickItem* trash = panel.item("trashButton");
        const QPoint onTrash = trash->mapToScene(QPointF(trash->width() / 2, trash->height() / 2)).toPoint();
        QTest::mouseMove(&panel.window(), onTrash);
        QTRY_VERIFY(tipShown());
        QTest::mouseClick(&panel.window(), Qt::LeftButton, Qt::NoModifier, onTrash);
        QVERIFY(m.cleanups()->confirmation()->active());
        QVERIFY(panel.shows("confirmationCard"));
        QTRY_VERIFY_WITH_TIMEOUT(!tipShown(), 1000);
        // It does not come back while the pointer rests there.
        QTest::qWait(800);
        QVERIFY(!tipShown());
    }

    // The first-scan page's progress block keeps its width and its place in the middle,
    // however long its detail line reads.
    void firstScanProgressKeepsItsWidth() {
        std::function<void(const DiskScanner::Progress&)> report;
        auto h = std::make_unique<ModelHarness>(std::nullopt, [&](ModelServices& services) {
            services.notifier = nullptr;
            services.startScan = [&](ScanJob, std::function<void(const DiskScanner::Progress&)> progress,
                                     std::function<void(ScanOutcome)>) { report = std::move(progress); };
        });
        // The view tells the time left by the wall clock: the scan began half a minute ago.
        h->clock->set(Date::fromUnix(double(QDateTime::currentSecsSinceEpoch()) - 30));
        h->reading = VolumeStatus{"this computer", 494 * GB, 45 * GB};
        AppModel& m = *h->model;
        m.space()->refreshVolume();
        testing::loadEmptyHistory(m);
        m.scanning()->scan();
        QVERIFY(report);
        Panel panel(engine_, m);
        QVERIFY(panel.shows("fullProgress"));
        QQuickItem* first = panel.item("firstScan");
        QQuickItem* progress = panel.item("fullProgress");
        QQuickItem* detail = progress->findChild<QQuickItem*>(QStringLiteral("progressDetail"));
        auto centre = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, 0)).x(); };
        const std::pair<DiskScanner::Progress, QString> readings[] = {
            {{12, 1 * GB}, QStringLiteral("12 files")},
            {{261'932, 440 * GB}, QStringLiteral("261,932 files \u00B7 under a minute left")},
        };
        for (const auto& [reading, text] : readings) {
            report(reading);
            QTRY_COMPARE(detail->property("text").toString(), text);
            QVERIFY(panel.shows("fullProgress"));
            QCOMPARE(progress->width(), 300.0);
            QCOMPARE(centre(progress), centre(first));
            // Nothing of it reaches past its edges: the text line and the bar are its width.
            for (QQuickItem* part : progress->childItems()) {
                QCOMPARE(part->width(), 300.0);
                QCOMPARE(centre(part), centre(first));
            }
            QVERIFY(detail->mapToScene(QPointF(detail->width(), 0)).x() <= centre(first) + 150);
        }
    }

    // While its window is hidden the root view runs no timer and no endless animation: not
    // the first-scan page's one-second tick and pulse, not the footer's 30-second tick.
    void hiddenRootViewRunsNothing_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("scanning");
        QTest::addRow("welcome") << false << false;
        QTest::addRow("first scan") << false << true;
        QTest::addRow("snapshot") << true << false;
        QTest::addRow("snapshot, scanning") << true << true;
    }
    void hiddenRootViewRunsNothing() {
        QFETCH(bool, stored);
        QFETCH(bool, scanning);
        auto h = harness({stored, scanning, false});
        Panel panel(engine_, *h->model, false);
        QCOMPARE(running(panel.root()), QStringList());

        panel.show();
        const QStringList shown = running(panel.root());
        if (scanning) QVERIFY2(shown.contains("QQmlTimer:progressTick"), qPrintable(shown.join(',')));
        if (stored && !scanning) QVERIFY2(shown.contains("QQmlTimer:lastScanTick"), qPrintable(shown.join(',')));
        if (!stored && !scanning) QCOMPARE(shown, QStringList());

        panel.hide();
        QCOMPARE(running(panel.root()), QStringList());
    }
};

QTEST_MAIN(RootViewTest)
#include "root_view_test.moc"
