// The delegate against fake tray, panel, window and badge hosts, over a real model with a fake
// clock: launch, presence switches, the status item, the preference pass, the toggle, Escape.

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

#include "app/model/cleanup_runner.h"
#include "app/model/confirmation_card.h"
#include "app/model/navigation.h"
#include "app/model/space_watch.h"
#include "app/shell/app_delegate.h"
#include "fake_hosts.h"
#include "model/model_harness.h"

using namespace marrowfen;
using namespace marrowfen::testing;

namespace {

// A decimal gigabyte, as in the texts the tests expect: 45'200'000'000 bytes read as 45.2 GB. The
// 64-bit type is needed because 500 * GB does not fit in 32 bits.
constexpr int64_t GB = 1'000'000'000;

// A card that these tests only show and dismiss. Its perform does nothing, so even running it
// would empty no Trash.
Confirmation someConfirmation() {
    Confirmation c;
    c.title = QStringLiteral("Empty the Trash?");
    c.actionTitle = QStringLiteral("Empty Trash");
    c.perform = [] {};
    return c;
}

// A delegate over fakes. Settings are made before launch; launch() starts everything.
struct Rig {
    ModelHarness h;
    FakeTray tray;
    FakePanel panel;
    FakeWindow window;
    FakeBadge badge;
    int quits = 0;
    // Works with pointers to the members above, so it is declared last and destroyed first.
    std::unique_ptr<AppDelegate> delegate;

    // The defaults describe a returning tray user with plenty of space: 80 of 500 GB free, so no
    // first showing and no warning get in the way. The settings are written before the delegate
    // exists, which makes them its starting state.
    explicit Rig(AppPresence presence = AppPresence::menuBar, bool hasStarted = true, int64_t free = 80 * GB) {
        h.reading = VolumeStatus{"root", 500 * GB, free};
        prefs()->setPresence(presence);
        prefs()->setHasStarted(hasStarted);
    }

    Preferences* prefs() { return h.model->prefs(); }
    AppModel& model() { return *h.model; }

    // Hands out the addresses of the rig's own members and captures this, so a Rig has to stay
    // where it was built. The delegate shares the model's clock, so delays on both sides run out
    // together when advance() moves it.
    void launch() {
        ShellParts parts;
        parts.model = h.model.get();
        parts.tray = &tray;
        parts.panel = &panel;
        parts.window = &window;
        parts.badge = &badge;
        parts.clock = h.clock;
        // One fixed screen and pointer give the panel the same position on any machine;
        // panelOpensUnderTheIconOrAtThePointer() depends on these numbers.
        parts.screens = [] { return std::vector<QRect>{QRect(0, 0, 1280, 800)}; };
        parts.pointer = [] { return QPoint(500, 400); };
        // Counts instead of ending the program, so a test goes on after a quit.
        parts.quit = [this] { ++quits; };
        delegate = std::make_unique<AppDelegate>(parts);
        delegate->launch();
        settle();
    }

    // The clock has to move first: what falls due may queue work, which processEvents() then runs
    // before the test looks.
    void advance(double seconds) {
        h.clock->advance(seconds);
        QCoreApplication::processEvents();
    }
    // Lets the queued preference pass run.
    void turn() { QCoreApplication::processEvents(); }
};

}  // namespace

// A test builds its own Rig, calls launch() and then drives the fakes as the user or the desktop
// would. Delays pass through advance() and not in real time, so a limit can be checked from both
// sides, for example at 0.49 s and at 0.5 s.
class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    // First call, wanted presence and the previous one: which surface is set up, what shows.
    void presenceTable_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("switchTo");  // -1: no later switch
        QTest::addColumn<bool>("trayAfter");
        QTest::addColumn<int>("installs");
        QTest::addColumn<int>("removals");
        QTest::addColumn<bool>("windowAtOnce");
        // This column and the next bracket the delay: still hidden at 0.29 s, shown at 0.3 s.
        QTest::addColumn<bool>("panelAt029");
        QTest::addColumn<bool>("panelAt03");
        const int tray = int(AppPresence::menuBar);
        const int window = int(AppPresence::dock);
        QTest::addRow("first call, tray: icon only") << tray << -1 << true << 1 << 0 << false << false << false;
        QTest::addRow("first call, window: no icon, nothing at once")
            << window << -1 << false << 0 << 0 << false << false << false;
        // One install comes from the launch and one removal from the switch; both counts run over
        // the whole test.
        QTest::addRow("tray to window: icon goes, window at once")
            << tray << window << false << 1 << 1 << true << false << false;
        QTest::addRow("window to tray: window hides, panel 0.3 s later")
            << window << tray << true << 1 << 0 << false << false << true;
    }

    void presenceTable() {
        QFETCH(int, initial);
        QFETCH(int, switchTo);
        QFETCH(bool, trayAfter);
        QFETCH(int, installs);
        QFETCH(int, removals);
        QFETCH(bool, windowAtOnce);
        QFETCH(bool, panelAt029);
        QFETCH(bool, panelAt03);
        Rig rig{AppPresence(initial)};
        rig.launch();
        if (switchTo < 0) {
            QVERIFY(!rig.window.shown);
            QVERIFY(!rig.panel.shown);
        } else {
            // Let the launch's own first showing (window presence) pass first.
            rig.advance(1);
            // Clears the fake's flag by hand, which does not add to hides. The counts after this
            // are taken as differences, because the launch may already have presented or hidden
            // the window.
            rig.window.shown = false;
            const int presents = rig.window.presents;
            const int windowHides = rig.window.hides;
            rig.prefs()->setPresence(AppPresence(switchTo));
            // Needed because the change is applied in a queued pass, not inside setPresence().
            rig.turn();
            QCOMPARE(rig.window.presents - presents, windowAtOnce ? 1 : 0);
            if (AppPresence(switchTo) == AppPresence::menuBar) {
                QCOMPARE(rig.window.hides - windowHides, 1);
                // A default badge means cleared: the launcher must not keep a count once the
                // program lives in the tray.
                QCOMPARE(rig.badge.set.back(), Desktop::LauncherBadge{});
            } else {
                QCOMPARE(rig.panel.hides, 1);
            }
        }
        QCOMPARE(rig.tray.present, trayAfter);
        QCOMPARE(rig.tray.installs, installs);
        QCOMPARE(rig.tray.removals, removals);
        // Time runs from the switch, or from the launch in the rows without one. 0.29 and 0.01 add
        // up to the 0.3 s of the table.
        rig.advance(0.29);
        QCOMPARE(rig.panel.shown, panelAt029);
        rig.advance(0.01);
        QCOMPARE(rig.panel.shown, panelAt03);
    }

    void unchangedPresenceDoesNothing() {
        Rig rig;
        rig.launch();
        const int windowHides = rig.window.hides;  // the first application ordered it out
        rig.prefs()->setWarningThresholdGB(30);  // a pass runs, the presence stays
        rig.turn();
        rig.advance(1);
        QCOMPARE(rig.tray.installs, 1);
        QCOMPARE(rig.tray.removals, 0);
        QCOMPARE(rig.window.hides, windowHides);
        QCOMPARE(rig.panel.shows, 0);
        QCOMPARE(rig.delegate->appliedPresence(), std::optional(AppPresence::menuBar));
    }

    void firstShowing_data() {
        QTest::addColumn<int>("presence");
        QTest::addColumn<bool>("hasStarted");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("window");
        QTest::addRow("new user, tray: the panel") << int(AppPresence::menuBar) << false << true << true << false;
        QTest::addRow("returning user, tray: nothing") << int(AppPresence::menuBar) << true << true << false << false;
        QTest::addRow("returning user, window") << int(AppPresence::dock) << true << true << false << true;
        // A new user does not wait for a tray to come up: the window appears at the usual 0.5 s.
        // The longer wait is for returning users, see returningTrayUserWithoutATray().
        QTest::addRow("new user, no tray: the window") << int(AppPresence::menuBar) << false << false << false << true;
    }

    void firstShowing() {
        QFETCH(int, presence);
        QFETCH(bool, hasStarted);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, panel);
        QFETCH(bool, window);
        Rig rig{AppPresence(presence), hasStarted};
        rig.tray.trayAvailable = trayAvailable;
        rig.launch();
        // Just short of the first showing; the 0.01 s that follows reaches 0.5 s.
        rig.advance(0.49);
        QVERIFY(!rig.panel.shown && !rig.window.shown);
        rig.advance(0.01);
        QCOMPARE(rig.panel.shown, panel);
        QCOMPARE(rig.window.shown, window);
    }

    // A returning tray user on a desktop with no tray still gets a way in: the window, once a
    // tray had its time to come up (at log-in the panel may start after the program).
    void returningTrayUserWithoutATray_data() {
        QTest::addColumn<double>("trayAppearsAt");  // -1: never
        QTest::addColumn<bool>("window");
        QTest::addRow("no tray: the window") << -1.0 << true;
        QTest::addRow("the tray comes up in time: nothing") << 1.0 << false;
    }
    void returningTrayUserWithoutATray() {
        QFETCH(double, trayAppearsAt);
        QFETCH(bool, window);
        Rig rig{AppPresence::menuBar, true};
        rig.tray.trayAvailable = false;
        rig.launch();
        if (trayAppearsAt >= 0) {
            rig.advance(trayAppearsAt);
            // Written straight to the field rather than through setAvailable(), so nothing
            // announces the tray and the delegate has to look for itself when the wait ends.
            rig.tray.trayAvailable = true;
        }
        // Stops 0.01 s before the end of the wait in both rows. With the tray at 1.0 s that second
        // is already spent and is taken off; for -1 max() makes it 0 and nothing is taken off.
        rig.advance(AppDelegate::trayWaitSeconds - 0.01 - std::max(trayAppearsAt, 0.0));
        QVERIFY(!rig.panel.shown && !rig.window.shown);
        rig.advance(0.01);
        QCOMPARE(rig.window.shown, window);
        QVERIFY(!rig.panel.shown);
    }

    // The window that stood in for a missing tray hides again once an icon is up, unless the
    // user already closed it or the tray goes away again first.
    void windowInPlaceOfTrayHidesWhenTheIconIsUp_data() {
        QTest::addColumn<bool>("closedFirst");
        // False in both rows, so it is the hides count that tells them apart: the delegate hides a
        // window that still shows, once, and does not touch one the user has closed.
        QTest::addColumn<bool>("shownAfter");
        QTest::addRow("still showing: hides") << false << false;
        QTest::addRow("closed by the user: stays closed") << true << false;
    }
    void windowInPlaceOfTrayHidesWhenTheIconIsUp() {
        QFETCH(bool, closedFirst);
        QFETCH(bool, shownAfter);
        Rig rig{AppPresence::menuBar, true};
        rig.tray.trayAvailable = false;
        rig.launch();
        rig.advance(AppDelegate::trayWaitSeconds);
        QVERIFY(rig.window.shown);
        rig.tray.setAvailable(false);  // a tray that stays away changes nothing
        QVERIFY(rig.window.shown);
        if (closedFirst) rig.window.close();
        // Read after a possible close(), so only what the tray's arrival causes is counted.
        const int hides = rig.window.hides;
        rig.tray.setAvailable(true);
        QCOMPARE(rig.window.shown, shownAfter);
        QCOMPARE(rig.window.hides, hides + (closedFirst ? 0 : 1));
        QVERIFY(!rig.panel.shown);
        // Later the icon's click opens the panel; a second tray change leaves the window be.
        rig.tray.click();
        QVERIFY(rig.panel.shown);
        // The window's role as a substitute ended with the first icon. One presented after that
        // has its own reason to show, whatever the tray does.
        rig.window.present();
        rig.tray.setAvailable(false);
        rig.tray.setAvailable(true);
        QVERIFY(rig.window.shown);
    }

    // Level x figure setting x reading x presence: what the icon and the badge get.
    void statusItemTable_data() {
        QTest::addColumn<qint64>("free");  // -1: no reading
        QTest::addColumn<bool>("showFigure");
        QTest::addColumn<int>("presence");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("tint");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("tooltip");  // "-": none
        QTest::addColumn<int>("badge");        // -1: not touched; else count, shown when level not ok
        QTest::addColumn<bool>("badgeVisible");
        QTest::addColumn<bool>("urgent");
        const int tray = int(AppPresence::menuBar);
        const int window = int(AppPresence::dock);
        const int logo = int(StatusIconVariant::logo);
        const int figure = int(StatusIconVariant::figure);
        const int ok = int(SpaceLevel::ok);
        const int low = int(SpaceLevel::low);
        const int critical = int(SpaceLevel::critical);
        // Threshold 20 GB: low below 20 GB, critical below 10 GB.
        QTest::addRow("ok, figure off: logo, plain")
            << 45'200'000'000LL << false << tray << logo << ok << "" << "45.2 GB free of 500 GB" << -1 << false
            << false;
        QTest::addRow("ok, figure on: the figure, plain")
            << 45'200'000'000LL << true << tray << figure << ok << "45" << "45.2 GB free of 500 GB" << -1 << false
            << false;
        QTest::addRow("low, figure off: the figure anyway, orange")
            << 15'000'000'000LL << false << tray << figure << low << "15" << "15 GB free of 500 GB" << -1 << false
            << false;
        // A figure this small keeps its decimal, 9.8, where the 45.2 above is shown as 45.
        QTest::addRow("critical: red figure")
            << 9'800'000'000LL << false << tray << figure << critical << "9.8" << "9.8 GB free of 500 GB" << -1
            << false << false;
        QTest::addRow("no reading: logo, tooltip untouched")
            << -1LL << true << tray << logo << ok << "" << "-" << -1 << false << false;
        QTest::addRow("window, ok: badge hidden")
            << 45'200'000'000LL << true << window << figure << ok << "45" << "45.2 GB free of 500 GB" << 0 << false
            << false;
        // The same 15.7 GB gives 16 on the icon and 15 on the badge: the figure is rounded, the
        // badge drops the fraction.
        QTest::addRow("window, low: whole gigabytes, shown")
            << 15'700'000'000LL << false << window << figure << low << "16" << "15.7 GB free of 500 GB" << 15 << true
            << false;
        QTest::addRow("window, critical: urgent")
            << 9'800'000'000LL << false << window << figure << critical << "9.8" << "9.8 GB free of 500 GB" << 9
            << true << true;
        // Window presence still sets a badge here, hidden and with count 0, so an older count
        // cannot stay behind.
        QTest::addRow("window, no reading: badge hidden")
            << -1LL << false << window << logo << ok << "" << "-" << 0 << false << false;
    }

    void statusItemTable() {
        QFETCH(qint64, free);
        QFETCH(bool, showFigure);
        QFETCH(int, presence);
        QFETCH(int, variant);
        QFETCH(int, tint);
        QFETCH(QString, figure);
        QFETCH(QString, tooltip);
        QFETCH(int, badge);
        QFETCH(bool, badgeVisible);
        QFETCH(bool, urgent);
        std::optional<VolumeStatus> volume;
        if (free >= 0) volume = VolumeStatus{"root", 500 * GB, free};
        // Works the level out from the limits of the 20 GB threshold, which the delegate further
        // down runs with as well. 9.8 GB is under 10 and gives critical, 15.7 GB is under 20 and
        // gives low.
        const SpaceLevel level = !volume ? SpaceLevel::ok
                                 : free < 10 * GB ? SpaceLevel::critical
                                 : free < 20 * GB ? SpaceLevel::low
                                                  : SpaceLevel::ok;
        const TrayIconState state = trayIconState(level, showFigure, volume, AppPresence(presence));
        QCOMPARE(int(state.variant), variant);
        QCOMPARE(int(state.tint), tint);
        QCOMPARE(state.figure, figure);
        // A tooltip without a value means that the old one stays; the table writes this as a dash.
        QCOMPARE(state.tooltip.value_or(QStringLiteral("-")), tooltip);
        QCOMPARE(state.badge.has_value(), badge >= 0);
        if (state.badge) {
            QCOMPARE(state.badge->count, badge);
            QCOMPARE(state.badge->countVisible, badgeVisible);
            QCOMPARE(state.badge->urgent, urgent);
        }

        // The delegate hands the same state on: the icon only while there is one, the badge
        // only in window presence.
        Rig rig(AppPresence(presence), true, free >= 0 ? free : 0);
        if (free < 0) rig.h.reading.reset();
        rig.prefs()->setShowFreeSpaceInMenuBar(showFigure);
        rig.launch();
        if (presence == int(AppPresence::menuBar)) {
            QVERIFY(!rig.tray.shown.isEmpty());
            QCOMPARE(rig.tray.shown.last(), state);
            QCOMPARE(rig.badge.set.size(), size_t(1));  // cleared once by the first presence
        } else {
            // With window presence there is no icon, so no state may reach the tray.
            QVERIFY(rig.tray.shown.isEmpty());
            QCOMPARE(rig.badge.set.back(), *state.badge);
        }
    }

    void everyReadingRedrawsTheIcon() {
        Rig rig;
        rig.launch();
        const auto before = rig.tray.shown.size();
        // 9 GB is under the critical limit of 10. The test runs no events after refreshVolume(),
        // so the icon has to be redrawn by the time that call returns.
        rig.h.reading = VolumeStatus{"root", 500 * GB, 9 * GB};
        rig.model().space()->refreshVolume();
        QCOMPARE(rig.tray.shown.size(), before + 1);
        QCOMPARE(rig.tray.shown.last().tint, SpaceLevel::critical);
    }

    // Each pass reads the volume once (the model's preferencesChanged), so reads count passes.
    void preferenceChangesInOneTurnMakeOnePass() {
        Rig rig{AppPresence::menuBar, false};  // not started: a low-space warning starts no scan
        rig.launch();
        const int reads = rig.h.volumeReads;
        rig.prefs()->setShowFreeSpaceInMenuBar(false);
        rig.prefs()->setWarningThresholdGB(90);
        QCOMPARE(rig.h.volumeReads, reads);  // the pass runs after the change, not inside it
        rig.turn();
        QCOMPARE(rig.h.volumeReads, reads + 1);
        // The pass read the new values: 80 GB free is now below the threshold.
        QCOMPARE(rig.tray.shown.last().tint, SpaceLevel::low);
        // The figure was switched off above, but a low level shows it anyway.
        QCOMPARE(rig.tray.shown.last().variant, StatusIconVariant::figure);

        const auto shows = rig.tray.shown.size();
        // The pass does not depend on this setting, so changing it must neither read the volume
        // nor redraw the icon.
        rig.prefs()->setHasStarted(true);
        rig.turn();
        QCOMPARE(rig.h.volumeReads, reads + 1);
        QCOMPARE(rig.tray.shown.size(), shows);

        // Two changes in separate turns make two passes, and with the earlier one that is 1 + 2 =
        // 3 reads. If a pass could be queued only once, the count would stop at 1.
        rig.prefs()->setScanIntervalHours(12);
        rig.turn();
        rig.prefs()->setScope(ScanScope::disk);
        rig.turn();
        QCOMPARE(rig.h.volumeReads, reads + 3);  // one pass per turn, armed for good
    }

    void panelOpensUnderTheIconOrAtThePointer() {
        Rig rig;
        rig.launch();
        rig.tray.click();
        QVERIFY(rig.panel.shown);
        // Both origins in this test lie 230 to the left of their anchor: 1012 gives 782 under the
        // icon, 500 gives 270 at the pointer.
        QCOMPARE(rig.panel.origin, QPoint(1012 - 230, 30));
        QCOMPARE(rig.panel.fades, QList<bool>{true});
        rig.delegate->showPanel();  // already showing: no second fade
        QCOMPARE(rig.panel.fades, (QList<bool>{true, false}));

        rig.panel.loseFocus();
        // Gets past the quarter second in which a click after a focus loss is ignored, see
        // toggleDebounce().
        rig.advance(1);
        rig.tray.geometry.reset();  // a StatusNotifierItem tells no geometry
        rig.tray.click();
        // The pointer sits in the lower half: above it, kept inside the screen.
        QCOMPARE(rig.panel.origin, QPoint(500 - 230, 0));
    }

    // A click this long after the panel hid (by losing the focus) opens it again, or not.
    void toggleDebounce_data() {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("opens");
        QTest::addRow("0.20 s") << 0.20 << false;
        // The limit itself still counts as too soon; the click has to come later than 0.25 s.
        QTest::addRow("0.25 s") << 0.25 << false;
        QTest::addRow("0.26 s") << 0.26 << true;
    }

    void toggleDebounce() {
        QFETCH(double, after);
        QFETCH(bool, opens);
        Rig rig;
        rig.launch();
        rig.tray.click();
        QVERIFY(rig.panel.shown);
        // On a desktop, pressing the icon can take the focus from the panel, which hides it before
        // the click arrives. Without the limit that same click would open it again at once.
        rig.panel.loseFocus();
        QVERIFY(!rig.panel.shown);
        rig.advance(after);
        rig.tray.click();
        QCOMPARE(rig.panel.shown, opens);
    }

    void clickOnOpenPanelClosesIt() {
        Rig rig;
        rig.launch();
        rig.tray.click();
        rig.advance(5);
        rig.tray.click();
        QVERIFY(!rig.panel.shown);
        // The closing time is recorded for a click as well, not just for a lost focus.
        QCOMPARE(rig.delegate->panelClosedAt(), rig.h.clock->now());
    }

    // One Escape: what it clears, first match wins; the window never closes by it.
    void escapeMatrix_data() {
        QTest::addColumn<bool>("inPanel");
        QTest::addColumn<bool>("confirmation");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("confirmationAfter");
        QTest::addColumn<bool>("settingsAfter");
        QTest::addColumn<bool>("surfaceAfter");
        for (bool inPanel : {true, false}) {
            const char* where = inPanel ? "panel" : "window";
            // Only the card goes; the settings page under it needs a second Escape.
            QTest::addRow("%s, confirmation over settings", where) << inPanel << true << true << false << true << true;
            QTest::addRow("%s, confirmation", where) << inPanel << true << false << false << false << true;
            QTest::addRow("%s, settings", where) << inPanel << false << true << false << false << true;
            // With nothing left to clear, Escape hides the panel but leaves the window, hence
            // !inPanel.
            QTest::addRow("%s, main page", where) << inPanel << false << false << false << false << !inPanel;
        }
    }

    void escapeMatrix() {
        QFETCH(bool, inPanel);
        QFETCH(bool, confirmation);
        QFETCH(bool, settings);
        QFETCH(bool, confirmationAfter);
        QFETCH(bool, settingsAfter);
        QFETCH(bool, surfaceAfter);
        Rig rig(inPanel ? AppPresence::menuBar : AppPresence::dock);
        rig.launch();
        // Opens the panel or the window, whichever the presence calls for, so that Escape has a
        // visible surface to act on. The page is set up after that.
        rig.delegate->showUI();
        if (confirmation) rig.model().cleanups()->confirmation()->show(someConfirmation());
        rig.model().navigation()->setShowingSettings(settings);
        if (inPanel)
            rig.panel.pressEscape();
        else
            rig.window.pressEscape();
        QCOMPARE(rig.model().cleanups()->confirmation()->active(), confirmationAfter);
        QCOMPARE(rig.model().navigation()->showingSettings(), settingsAfter);
        // Leaving the settings page by Escape slides, as its back button does.
        if (settings && !confirmation) QVERIFY(rig.model().navigation()->settingsSlides());
        QCOMPARE(inPanel ? rig.panel.shown : rig.window.shown, surfaceAfter);
    }

    // The message and the card go with either surface. The settings page is left only when the
    // panel hides; closing the window keeps it for the next showing.
    void hidingThePanelResetsThePageClosingTheWindowKeepsSettings() {
        Rig rig;
        rig.launch();
        rig.tray.click();
        rig.model().navigation()->setShowingSettings(true);
        rig.model().cleanups()->setMessage(QStringLiteral("Emptied the Trash"));
        rig.model().cleanups()->confirmation()->show(someConfirmation());
        rig.panel.loseFocus();
        QVERIFY(!rig.model().cleanups()->hasMessage());
        QVERIFY(!rig.model().cleanups()->confirmation()->active());
        QVERIFY(!rig.model().navigation()->showingSettings());

        Rig windowed(AppPresence::dock);
        windowed.launch();
        windowed.delegate->showUI();
        windowed.model().navigation()->setShowingSettings(true);
        windowed.model().cleanups()->setMessage(QStringLiteral("Emptied the Trash"));
        windowed.model().cleanups()->confirmation()->show(someConfirmation());
        windowed.window.close();
        QVERIFY(!windowed.model().cleanups()->hasMessage());
        QVERIFY(!windowed.model().cleanups()->confirmation()->active());
        QVERIFY(windowed.model().navigation()->showingSettings());
        windowed.delegate->reopen();
        QVERIFY(windowed.window.shown);
    }

    // One showing of the window asks the model once; a later focus gain asks again.
    void oneShowingAsksOnce() {
        Rig rig(AppPresence::dock);
        rig.launch();
        const int reads = rig.h.volumeReads;
        rig.delegate->showUI();
        // The focus that comes with the showing belongs to it and adds no read; the next focus
        // gain does.
        rig.window.gainFocus();
        QCOMPARE(rig.h.volumeReads, reads + 1);
        rig.window.gainFocus();
        QCOMPARE(rig.h.volumeReads, reads + 2);
    }

    void notificationClickShowsOverview_data() {
        QTest::addColumn<int>("presence");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addRow("tray: the panel") << int(AppPresence::menuBar) << true;
        QTest::addRow("window") << int(AppPresence::dock) << true;
        QTest::addRow("tray wanted but none: the window") << int(AppPresence::menuBar) << false;
    }

    void notificationClickShowsOverview() {
        QFETCH(int, presence);
        QFETCH(bool, trayAvailable);
        Rig rig{AppPresence(presence)};
        rig.tray.trayAvailable = trayAvailable;
        rig.launch();
        // Gets past the first showing at 0.5 s. Clearing the flag after it makes sure that a
        // window seen later was opened by the click.
        rig.advance(1);
        rig.window.shown = false;
        // Starts on another tab, or the change to the overview could not be seen.
        rig.model().navigation()->setTab(Tab::files);
        emit rig.model().space()->notificationClicked();
        QCOMPARE(rig.model().navigation()->tab(), Tab::overview);
        // The panel needs both the wish for a tray and a tray that is there; otherwise the window
        // takes its place.
        const bool panel = presence == int(AppPresence::menuBar) && trayAvailable;
        QCOMPARE(rig.panel.shown, panel);
        QCOMPARE(rig.window.shown, !panel);
    }

    void menuAndShortcuts() {
        Rig rig;
        rig.launch();
        // Choosing the settings in the tray menu has to open the panel as well, since nothing is
        // showing yet.
        emit rig.tray.settingsChosen();
        QVERIFY(rig.model().navigation()->showingSettings());
        QVERIFY(rig.panel.shown);
        emit rig.panel.command(WindowCommand::hide);
        QVERIFY(!rig.panel.shown);
        emit rig.tray.quitChosen();
        emit rig.panel.command(WindowCommand::quit);
        QCOMPARE(rig.quits, 2);

        Rig windowed(AppPresence::dock);
        windowed.launch();
        windowed.delegate->showUI();
        windowed.model().cleanups()->setMessage(QStringLiteral("x"));
        emit windowed.window.command(WindowCommand::minimize);
        QVERIFY(windowed.window.minimized);
        // The close command has to clear the page just as closing the window itself does, so the
        // message goes too.
        emit windowed.window.command(WindowCommand::close);
        QVERIFY(!windowed.window.shown);
        QVERIFY(!windowed.model().cleanups()->hasMessage());
    }
};

// Supplies main() with the application object whose events turn() and advance() process. The
// Q_OBJECT class is defined in this .cpp, so its .moc has to be included after it.
QTEST_MAIN(AppDelegateTest)
#include "app_delegate_test.moc"
