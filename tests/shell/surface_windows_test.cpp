// The two real windows, offscreen: the panel's place and fade, the main window's close that
// hides and keeps it, and the place it keeps across runs.

#include <QGuiApplication>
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
    void panelShowsWhereToldAndFadesOnlyFromHidden() {
        auto* root = new QQuickItem;
        PanelWindow panel(root);
        QCOMPARE(panel.window()->size(), QSize(460, 700));
        QVERIFY(panel.window()->flags() & Qt::FramelessWindowHint);
        QVERIFY(panel.window()->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(root->size(), QSizeF(460, 700));

        panel.showAt(QPoint(300, 30), true);
        QVERIFY(panel.visible());
        QCOMPARE(panel.window()->position(), QPoint(300, 30));
        QVERIFY(root->opacity() < 0.5);
        QTRY_COMPARE(root->opacity(), 1.0);

        panel.showAt(QPoint(310, 30), false);  // already showing: no fade
        QCOMPARE(root->opacity(), 1.0);
        panel.hide();
        QVERIFY(!panel.visible());

        // Hidden in the middle of a fade, it shows whole the next time it is asked without one.
        panel.showAt(QPoint(300, 30), true);
        panel.hide();
        QCOMPARE(root->opacity(), 1.0);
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
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
            QRect(offScreen.window()->framePosition(), QSize(460, 700))));

        defaults->set(MainWindow::positionKey, std::vector<std::string>{"x", "y"});
        MainWindow garbled(new QQuickItem, defaults);
        garbled.present();
        QVERIFY(garbled.visible());
    }

    void escapeAndShortcutsReachTheHost() {
        PanelWindow panel(new QQuickItem);
        QSignalSpy escapes(&panel, &PanelHost::escapePressed);
        QSignalSpy commands(&panel, &PanelHost::command);
        panel.showAt(QPoint(0, 0), false);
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
        panel.showAt(QPoint(0, 0), false);
        for (const QChar c : keys) {
            if (c == QLatin1Char('-')) {
                panel.hide();
                panel.showAt(QPoint(0, 0), false);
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
        panel.showAt(QPoint(0, 0), false);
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
