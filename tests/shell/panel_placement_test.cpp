// Where the panel and the main window open: the icon or the pointer, screen edges, a bottom
// tray, a second screen, a screen too small.

#include <QTest>

#include <QMargins>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/shell/main_window.h"
#include "app/shell/panel_placement.h"

using namespace marrowfen;

// QTest columns need types the meta-object system knows. The macro belongs at global scope,
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

constexpr QSize kPanel{460, 700};
const QRect kScreen(0, 0, 1920, 1080);
// A second screen to the right, its tray at the top, taller than the first.
const QRect kRight(1920, 0, 1280, 1024);

}  // namespace

// Two table-driven tests of functions that take plain rectangles and points, so no panel or window
// is opened. Qt Test pairs each test with its table by the _data suffix and runs it once per row.
class PanelPlacementTest : public QObject {
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH lines in panelGeometry(), since they are looked
    // up by name at run time.
    void panelGeometry_data() {
        QTest::addColumn<std::optional<QRect>>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<std::vector<QRect>>("screens");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<int>("height");
        const std::vector<QRect> one{kScreen};
        const std::vector<QRect> two{kScreen, kRight};
        // Passed where the icon should decide. If the pointer were used by mistake, y would come
        // out as 0 + 1 + 6 = 7 instead of the icon's 30.
        const QPoint nowhere(0, 0);
        // The icon's centre is 900 + 12 = 912 and half the panel's width is 230, so x is 682. The
        // y is the icon's 24 px plus a 6-px gap.
        QTest::addRow("centred under the icon")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << one << QPoint(912 - 230, 30) << 700;
        // Centred on 1902 the panel would span 1672 to 2132, past the edge at 1920.
        QTest::addRow("near the right edge: 8 px inside")
            << std::optional(QRect(1890, 0, 24, 24)) << nowhere << one << QPoint(1920 - 460 - 8, 30) << 700;
        QTest::addRow("near the left edge: 8 px inside")
            << std::optional(QRect(4, 0, 24, 24)) << nowhere << one << QPoint(8, 30) << 700;
        QTest::addRow("a bottom tray: above the icon")
            << std::optional(QRect(900, 1056, 24, 24)) << nowhere << one << QPoint(682, 1056 - 6 - 700) << 700;
        // The icon's centre, 512, is above the screen's middle, 540, so the panel opens below at y
        // 530. It would end at 1230, so it is pulled up to 380 and covers the icon. The height
        // stays 700 because the screen can hold it.
        QTest::addRow("an icon just above the middle opens below, clamped to the bottom")
            << std::optional(QRect(900, 500, 24, 24)) << nowhere << one << QPoint(682, 1080 - 700) << 700;
        // The two 8-px margins conflict here: the left one wants x at least 8, the right one at
        // most -68. The panel then hangs off the left edge.
        QTest::addRow("a screen too narrow: the right edge wins")
            << std::optional(QRect(200, 0, 24, 24)) << nowhere << std::vector<QRect>{QRect(0, 0, 400, 1080)}
            << QPoint(400 - 460 - 8, 30) << 700;
        // A screen shorter than the page: the panel takes the room beside the icon, its width kept.
        QTest::addRow("a screen too short: below the icon, as tall as fits")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << std::vector<QRect>{QRect(0, 0, 1920, 600)}
            << QPoint(682, 30) << 570;
        // The icon starts where the screen's area ends, at 576, and the gap leaves 570 px above
        // it. Centred x would be 682, which the right margin cuts to 556.
        QTest::addRow("a short screen with a bottom tray: above the icon")
            << std::optional(QRect(900, 576, 24, 24)) << nowhere << std::vector<QRect>{QRect(0, 0, 1024, 576)}
            << QPoint(1024 - 460 - 8, 0) << 570;
        // 1024 x 600 at 1.5x: 683 x 400 logical pixels, a 16-px tray strut at the top.
        QTest::addRow("1024 x 600 at 1.5x")
            << std::optional(QRect(660, 0, 16, 16)) << nowhere << std::vector<QRect>{QRect(0, 16, 683, 384)}
            << QPoint(683 - 460 - 8, 22) << 378;
        // The icon ends at 26, so the panel starts at 32 and gets the remaining 368 px. Unlike the
        // clamped row on the tall screen, it shrinks rather than covering the icon.
        QTest::addRow("a short screen, the icon inside its area: kept on the screen")
            << std::optional(QRect(600, 10, 16, 16)) << nowhere << std::vector<QRect>{QRect(0, 0, 683, 400)}
            << QPoint(683 - 460 - 8, 32) << 368;
        // The pointer acts as a 1 x 1 anchor: 100 + 1 + 6 gives y 107, and 500 - 107 leaves 393
        // px.
        QTest::addRow("a short screen, no geometry: under the pointer")
            << std::optional<QRect>() << QPoint(300, 100) << std::vector<QRect>{QRect(0, 0, 800, 500)}
            << QPoint(70, 107) << 393;
        QTest::addRow("second screen: its own edges")
            << std::optional(QRect(3180, 0, 20, 20)) << nowhere << two << QPoint(1920 + 1280 - 468, 26) << 700;
        QTest::addRow("second screen, centred") << std::optional(QRect(2500, 0, 20, 20)) << nowhere << two
                                                << QPoint(2510 - 230, 26) << 700;
        QTest::addRow("no geometry: at the pointer")
            << std::optional<QRect>() << QPoint(1000, 12) << one << QPoint(1000 - 230, 12 + 1 + 6) << 700;
        QTest::addRow("no geometry, pointer low on the second screen")
            << std::optional<QRect>() << QPoint(2600, 1000) << two << QPoint(2600 - 230, 1000 - 6 - 700) << 700;
        // The optional holds a value, but a rectangle without size, so the result must equal that
        // of the row with no geometry and the same pointer.
        QTest::addRow("an empty icon rectangle counts as none")
            << std::optional(QRect()) << QPoint(1000, 12) << one << QPoint(770, 19) << 700;
        // The first screen in the list serves as the primary. Centred x would be 4782, far past
        // both screens.
        QTest::addRow("an icon off every screen: the primary's edges")
            << std::optional(QRect(5000, 0, 24, 24)) << nowhere << two << QPoint(1920 - 468, 30) << 700;
        // With the anchor as the screen, its right edge at 924 gives x 456, beating the left
        // margin's 908 as on the narrow screen. The height is not cut to the anchor's 24 px.
        QTest::addRow("no screens: the anchor stands for one")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << std::vector<QRect>{} << QPoint(924 - 460 - 8, 30) << 700;
    }

    void panelGeometry() {
        QFETCH(std::optional<QRect>, icon);
        QFETCH(QPoint, pointer);
        QFETCH(std::vector<QRect>, screens);
        QFETCH(QPoint, origin);
        QFETCH(int, height);
        // Qualified because the test method of the same name hides the free function.
        const QRect frame = marrowfen::panelGeometry(icon, pointer, screens, kPanel);
        QCOMPARE(frame, QRect(origin, QSize(460, height)));
        // Wherever the screen can hold it, the panel lies wholly on it.
        if (!screens.empty() && screens.front().width() >= 460 + 16)
            QVERIFY(std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(frame); }));
    }

    void mainWindowPlace_data() {
        QTest::addColumn<std::optional<QPoint>>("saved");
        QTest::addColumn<std::vector<QRect>>("screens");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("height");
        const std::vector<QRect> two{kScreen, kRight};
        const std::vector<QRect> laptop{QRect(0, 0, 1280, 800)};
        const QMargins none;
        // Left, top, right, bottom: the title bar and borders add 2 px to the width and 31 to the
        // height, making the outer frame 462 x 731.
        const QMargins titled(1, 30, 1, 1);
        QTest::addRow("never placed: centred") << std::optional<QPoint>() << two << none << QPoint(730, 190) << 700;
        // The expected position is the outer frame's corner, not the content's: (1920 - 462) / 2 =
        // 729 and (1080 - 731) / 2 = 174, rounded down.
        QTest::addRow("never placed, titled: the frame centred")
            << std::optional<QPoint>() << two << titled << QPoint(729, 174) << 700;
        QTest::addRow("kept where the user left it") << std::optional(QPoint(100, 50)) << two << titled
                                                     << QPoint(100, 50) << 700;
        QTest::addRow("wholly on the second screen") << std::optional(QPoint(2000, 100)) << two << titled
                                                     << QPoint(2000, 100) << 700;
        // The window spans 1600 to 2060, with 320 px on the first screen and 140 on the second.
        QTest::addRow("across two screens: onto the one holding most of the title bar")
            << std::optional(QPoint(1600, 100)) << two << none << QPoint(1920 - 460, 100) << 700;
        // Here 220 px lie on the first screen and 240 on the second, so x moves right to the
        // second's left edge.
        QTest::addRow("across two screens, the title bar mostly on the second")
            << std::optional(QPoint(1700, 100)) << two << none << QPoint(1920, 100) << 700;
        QTest::addRow("that screen is gone: moved onto the nearest, no further")
            << std::optional(QPoint(2000, 100)) << std::vector<QRect>{kScreen} << none << QPoint(1460, 100) << 700;
        QTest::addRow("partly off the top: moved down just enough")
            << std::optional(QPoint(100, -20)) << two << titled << QPoint(100, 0) << 700;
        // The frame 731 tall from y 120 on a 800-px screen used to come back centred.
        QTest::addRow("over the bottom edge: moved up just enough")
            << std::optional(QPoint(100, 120)) << laptop << titled << QPoint(100, 800 - 731) << 700;
        // The frame fills the height, so the content gets 384 less the 31 px of margins; x is (683
        // - 462) / 2, rounded down.
        QTest::addRow("a screen shorter than the window: as tall as fits")
            << std::optional<QPoint>() << std::vector<QRect>{QRect(0, 0, 683, 384)} << titled << QPoint(110, 0)
            << 384 - 31;
        // 1280 x 800 at 1.5x: 853 x 533 logical pixels.
        QTest::addRow("1.5x text, saved low: on screen and shorter")
            << std::optional(QPoint(300, 300)) << std::vector<QRect>{QRect(0, 0, 853, 533)} << titled
            << QPoint(300, 0) << 533 - 31;
        // With nothing to clamp against, the saved position and the full height pass through
        // unchanged.
        QTest::addRow("no screens: where it was") << std::optional(QPoint(5, 6)) << std::vector<QRect>{} << titled
                                                  << QPoint(5, 6) << 700;
    }

    void mainWindowPlace() {
        QFETCH(std::optional<QPoint>, saved);
        QFETCH(std::vector<QRect>, screens);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, position);
        QFETCH(int, height);
        const MainWindowPlace place = marrowfen::mainWindowPlace(saved, kPanel, frame, screens);
        QCOMPARE(place.frame, position);
        QCOMPARE(place.content, QSize(460, height));
        // Grown by the margins, so the check below covers the title bar and borders as well as the
        // content.
        const QRect outer(place.frame, place.content.grownBy(frame));
        if (!screens.empty())
            QVERIFY(std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(outer); }));
    }
};

QTEST_MAIN(PanelPlacementTest)
#include "panel_placement_test.moc"
