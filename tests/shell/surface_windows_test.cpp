// The two real windows, offscreen: the panel's place and fade, the main window's close that
// hides and keeps it, and the place it keeps across runs.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/shell/main_window.h"
#include "app/shell/panel_window.h"
#include "platform/user_defaults.h"
#include "support/temp_tree.h"

using namespace marrowfen;

class SurfaceWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Under a compositor: transparent round the rounded page, which fades in from hidden.
    void translucentPanelShowsWhereToldAndFadesOnlyFromHidden() {
        auto* root = new QQuickItem;
        root->setProperty("rounded", false);
        PanelWindow panel(root, [] { return true; });
        QCOMPARE(panel.window()->size(), QSize(460, 700));
        QVERIFY(panel.window()->flags() & Qt::FramelessWindowHint);
        QVERIFY(panel.window()->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(root->size(), QSizeF(460, 700));
        QVERIFY(panel.translucent());
        QCOMPARE(panel.window()->format().alphaBufferSize(), 8);
        QCOMPARE(panel.window()->color(), QColor(Qt::transparent));
        QCOMPARE(root->property("rounded").toBool(), true);

        panel.showAt(QRect(300, 30, 460, 700), true);
        QVERIFY(panel.visible());
        QCOMPARE(panel.window()->position(), QPoint(300, 30));
        QVERIFY(root->opacity() < 0.5);
        QTRY_COMPARE(root->opacity(), 1.0);

        panel.showAt(QRect(310, 30, 460, 700), false);  // already showing: no fade
        QCOMPARE(root->opacity(), 1.0);
        panel.hide();
        QVERIFY(!panel.visible());

        // Hidden in the middle of a fade, it shows whole the next time it is asked without one.
        panel.showAt(QRect(300, 30, 460, 700), true);
        panel.hide();
        QCOMPARE(root->opacity(), 1.0);
    }

    // Without one: the window is the page's colour (light or dark, never Qt's white), the page
    // is square and shows whole at once; a compositor that comes or goes counts from the next
    // showing.
    void opaquePanelIsThePagesColourAndNeverFades() {
        auto* root = new QQuickItem;
        root->setProperty("canvas", QColor(0x1c, 0x1b, 0x1a));
        bool compositing = false;
        PanelWindow panel(root, [&] { return compositing; });
        QVERIFY(!panel.translucent());
        QCOMPARE(panel.window()->color(), QColor(0x1c, 0x1b, 0x1a));
        QCOMPARE(root->property("rounded").toBool(), false);
        panel.showAt(QRect(300, 30, 460, 700), true);
        QCOMPARE(root->opacity(), 1.0);
        panel.hide();

        compositing = true;
        panel.showAt(QRect(300, 30, 460, 700), true);
        QVERIFY(panel.translucent());
        QCOMPARE(root->property("rounded").toBool(), true);
        QCOMPARE(panel.window()->color(), QColor(Qt::transparent));
        panel.hide();
        compositing = false;
        panel.showAt(QRect(300, 30, 460, 700), false);
        QVERIFY(!panel.translucent());
        QCOMPARE(panel.window()->color(), QColor(0x1c, 0x1b, 0x1a));
    }

    // The window follows the root's canvas as the appearance changes.
    void opaquePanelFollowsTheCanvas() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { property color canvas: \"white\" }", QUrl());
        auto* root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(root);
        PanelWindow panel(root, [] { return false; });
        QCOMPARE(panel.window()->color(), QColor(Qt::white));
        root->setProperty("canvas", QColor(0x1c, 0x1b, 0x1a));
        QCOMPARE(panel.window()->color(), QColor(0x1c, 0x1b, 0x1a));
    }

    // The toggle reads what the user sees: a panel minimised by the desktop is not up, and the
    // next showing brings it back; one the window manager closes goes the delegate's way.
    void visibleIsWhatTheUserSees() {
        PanelWindow panel(new QQuickItem, [] { return false; });
        QSignalSpy lost(&panel, &PanelHost::focusLost);
        panel.showAt(QRect(0, 0, 460, 700), false);
        QVERIFY(panel.visible());
        panel.window()->setWindowStates(Qt::WindowMinimized);
        QVERIFY(!panel.visible());
        panel.showAt(QRect(0, 0, 460, 700), true);
        QVERIFY(panel.visible());
        QVERIFY(!(panel.window()->windowStates() & Qt::WindowMinimized));

        panel.window()->close();
        QCOMPARE(lost.size(), 1);
        QVERIFY(panel.window()->isVisible());  // the delegate hides it, resetting the page
    }

    // Escape closes the innermost open thing: an open menu (with the keyboard or opened by
    // the pointer) before the panel's own steps; hiding the panel closes its menus; showing it
    // puts the keyboard on its first control.
    void escapeClosesAnOpenMenuFirst() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                          "Item { property alias keyed: keyed; property alias pointed: pointed\n"
                          "  Button { objectName: \"first\"; text: \"First\" }\n"
                          "  Button { y: 60; text: \"Second\" }\n"
                          "  Menu { id: keyed; focus: true; MenuItem { text: \"Copy Path\" } }\n"
                          "  Menu { id: pointed; focus: false; MenuItem { text: \"Copy Path\" } } }",
                          QUrl());
        auto* root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        PanelWindow panel(root, [] { return false; });
        QSignalSpy escapes(&panel, &PanelHost::escapePressed);
        panel.showAt(QRect(0, 0, 460, 700), false);
        QVERIFY(QTest::qWaitForWindowActive(panel.window()));
        QTRY_VERIFY(panel.window()->activeFocusItem());
        QCOMPARE(panel.window()->activeFocusItem()->objectName(), QStringLiteral("first"));

        for (const char* name : {"keyed", "pointed"}) {
            auto* menu = root->property(name).value<QObject*>();
            QVERIFY(QMetaObject::invokeMethod(menu, "open"));
            QTRY_VERIFY(menu->property("opened").toBool());
            QTest::keyClick(panel.window(), Qt::Key_Escape);
            QTRY_VERIFY2(!menu->property("visible").toBool(), name);
            QCOMPARE(escapes.size(), 0);
        }
        QTest::keyClick(panel.window(), Qt::Key_Escape);
        QCOMPARE(escapes.size(), 1);

        auto* menu = root->property("pointed").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(menu, "open"));
        QTRY_VERIFY(menu->property("opened").toBool());
        panel.hide();
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    // A short screen: the page takes the frame's height, its width stays.
    void panelTakesTheFramesHeight() {
        auto* root = new QQuickItem;
        PanelWindow panel(root, [] { return false; });
        panel.showAt(QRect(10, 22, 460, 378), false);
        QCOMPARE(panel.window()->geometry(), QRect(10, 22, 460, 378));
        QCOMPARE(root->size(), QSizeF(460, 378));
        panel.hide();
        panel.showAt(QRect(10, 22, 460, 700), false);
        QCOMPARE(root->size(), QSizeF(460, 700));
    }

    void closingHidesKeepsAndRemembersThePlace() {
        testing::TempTree tree;
        auto defaults = std::make_shared<Platform::UserDefaults>(tree.at(""), "settings");
        {
            MainWindow window(new QQuickItem, defaults);
            QSignalSpy closed(&window, &WindowHost::closed);
            window.present();
            QVERIFY(window.visible());
            window.window()->setFramePosition(QPoint(40, 60));
            QTRY_COMPARE(window.window()->framePosition(), QPoint(40, 60));
            window.close();
            QCOMPARE(closed.size(), 1);
            QVERIFY(!window.visible());
            QVERIFY(window.window()->handle());  // kept, not destroyed
            window.present();
            QVERIFY(window.visible());
        }
        const auto saved = defaults->stringList(MainWindow::positionKey);
        QVERIFY(saved);
        QCOMPARE(*saved, (std::vector<std::string>{"40", "60"}));

        // A later run opens where the user left it, as long as that is on a screen.
        MainWindow again(new QQuickItem, defaults);
        again.present();
        QCOMPARE(again.window()->framePosition(), QPoint(40, 60));

        defaults->set(MainWindow::positionKey, std::vector<std::string>{"-5000", "60"});
        MainWindow offScreen(new QQuickItem, defaults);
        offScreen.present();
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(offScreen.window()->frameGeometry()));

        defaults->set(MainWindow::positionKey, std::vector<std::string>{"x", "y"});
        MainWindow garbled(new QQuickItem, defaults);
        garbled.present();
        QVERIFY(garbled.visible());
    }

    void escapeAndShortcutsReachTheHost() {
        PanelWindow panel(new QQuickItem);
        QSignalSpy escapes(&panel, &PanelHost::escapePressed);
        QSignalSpy commands(&panel, &PanelHost::command);
        panel.showAt(QRect(0, 0, 460, 700), false);
        QTest::keyClick(panel.window(), Qt::Key_Escape);
        QTest::keyClick(panel.window(), Qt::Key_Comma, Qt::ControlModifier);
        QTest::keyClick(panel.window(), Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(panel.window(), Qt::Key_A, Qt::ControlModifier);  // not ours
        QCOMPARE(escapes.size(), 1);
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands[0][0].value<WindowCommand>(), WindowCommand::settings);
        QCOMPARE(commands[1][0].value<WindowCommand>(), WindowCommand::quit);
    }

    // Escape acts once per press and release the window saw itself. An Escape held down by the
    // X server (its release lost to a window without the focus) repeats into the panel each
    // time it shows; acting on those hid the panel at every click, for good.
    void escapeActsOnAFreshPressAndItsRelease_data() {
        QTest::addColumn<QString>("keys");  // p press, r release; capitals auto-repeated
        QTest::addColumn<int>("escapes");
        QTest::addRow("a click") << "pr" << 1;
        QTest::addRow("two clicks") << "prpr" << 2;
        QTest::addRow("held, then let go") << "pRPRPr" << 1;
        QTest::addRow("a release alone") << "r" << 0;
        QTest::addRow("repeats of a key held before the window showed") << "PRPRPR" << 0;
        QTest::addRow("repeats, the first unmarked") << "pRPRPR" << 0;
        QTest::addRow("hidden between press and release") << "p-r" << 0;
    }

    void escapeActsOnAFreshPressAndItsRelease() {
        QFETCH(QString, keys);
        QFETCH(int, escapes);
        PanelWindow panel(new QQuickItem);
        QSignalSpy spy(&panel, &PanelHost::escapePressed);
        panel.showAt(QRect(0, 0, 460, 700), false);
        for (const QChar c : keys) {
            if (c == QLatin1Char('-')) {
                panel.hide();
                panel.showAt(QRect(0, 0, 460, 700), false);
                continue;
            }
            const bool press = c.toLower() == QLatin1Char('p');
            QKeyEvent key(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(),
                          c.isUpper());
            QCoreApplication::sendEvent(panel.window(), &key);
        }
        QCOMPARE(spy.size(), escapes);
    }

    // Escape with a picker's list open belongs to the list, not to the host.
    void escapeWithAnOpenListStaysInTheView() {
        auto* root = new QQuickItem;
        auto* picker = new QQuickItem(root);
        QObject list;
        list.setProperty("visible", true);
        picker->setProperty("popup", QVariant::fromValue<QObject*>(&list));
        picker->setFlag(QQuickItem::ItemIsFocusScope);
        PanelWindow panel(root);
        QSignalSpy escapes(&panel, &PanelHost::escapePressed);
        panel.showAt(QRect(0, 0, 460, 700), false);
        picker->forceActiveFocus();
        if (!picker->hasActiveFocus()) QSKIP("the offscreen window took no focus");
        QTest::keyClick(panel.window(), Qt::Key_Escape);
        QCOMPARE(escapes.size(), 0);
        list.setProperty("visible", false);
        QTest::keyClick(panel.window(), Qt::Key_Escape);
        QCOMPARE(escapes.size(), 1);
    }
};

QTEST_MAIN(SurfaceWindowsTest)
#include "surface_windows_test.moc"
