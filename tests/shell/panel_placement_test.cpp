// Where the panel and the main window open: the icon or the pointer, screen edges, a bottom
// tray, a second screen, a screen too small.

#include <QTest>

#include <optional>
#include <vector>

#include "app/shell/main_window.h"
#include "app/shell/panel_placement.h"

using namespace marrowfen;

// QFETCH and addColumn pass values through Qt's meta-type system, which has to know these template
// types; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

// Half the width is 230, the amount taken off an anchor's centre in the rows below.
constexpr QSize kPanel{460, 700};
const QRect kScreen(0, 0, 1920, 1080);
// A second screen to the right, its tray at the top, taller than the first.
const QRect kRight(1920, 0, 1280, 1024);

}  // namespace

class PanelPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void panelOrigin_data() {
        QTest::addColumn<std::optional<QRect>>("icon");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<std::vector<QRect>>("screens");
        QTest::addColumn<QPoint>("origin");
        const std::vector<QRect> one{kScreen};
        const std::vector<QRect> two{kScreen, kRight};
        const QPoint nowhere(0, 0);
        // The icon's centre is 900 + 12 = 912, and the top is the icon's bottom edge, 24, plus a 6
        // px gap.
        QTest::addRow("centred under the icon")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << one << QPoint(912 - 230, 30);
        // Centring would give 1902 - 230 = 1672 and end at 2132, past 1920, so x becomes 1452.
        QTest::addRow("near the right edge: 8 px inside")
            << std::optional(QRect(1890, 0, 24, 24)) << nowhere << one << QPoint(1920 - 460 - 8, 30);
        // Centring would give 16 - 230 = -214.
        QTest::addRow("near the left edge: 8 px inside")
            << std::optional(QRect(4, 0, 24, 24)) << nowhere << one << QPoint(8, 30);
        // The icon lies in the lower half of the screen, so the gap and the panel's height are
        // taken off its top: 350.
        QTest::addRow("a bottom tray: above the icon")
            << std::optional(QRect(900, 1056, 24, 24)) << nowhere << one << QPoint(682, 1056 - 6 - 700);
        // The icon's centre, 512, is above the middle, 540, so the panel opens below at 530. It
        // would end at 1230, so it moves up to 380; this clamp leaves no margin.
        QTest::addRow("an icon just above the middle opens below, clamped to the bottom")
            << std::optional(QRect(900, 500, 24, 24)) << nowhere << one << QPoint(682, 1080 - 700);
        // The left edge asks for x = 8 and the right edge for -68. Both cannot hold, and the row
        // fixes which one gives way.
        QTest::addRow("a screen too narrow: the right edge wins")
            << std::optional(QRect(200, 0, 24, 24)) << nowhere << std::vector<QRect>{QRect(0, 0, 400, 1080)}
            << QPoint(400 - 460 - 8, 30);
        // Clamping to the bottom would give 600 - 700 = -100 and push the panel's top off the
        // screen.
        QTest::addRow("a screen too short: below the icon, not clamped")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << std::vector<QRect>{QRect(0, 0, 1920, 600)}
            << QPoint(682, 30);
        // Centring gives 3190 - 230 = 2960, which would end at 3420, past this screen's right edge
        // at 3200. The result is 2732, and y is 20 + 6.
        QTest::addRow("second screen: its own edges")
            << std::optional(QRect(3180, 0, 20, 20)) << nowhere << two << QPoint(1920 + 1280 - 468, 26);
        QTest::addRow("second screen, centred") << std::optional(QRect(2500, 0, 20, 20)) << nowhere << two
                                                << QPoint(2510 - 230, 26);
        // The pointer acts as an anchor 1 px high, hence the extra 1 before the gap: y = 19.
        QTest::addRow("no geometry: at the pointer")
            << std::optional<QRect>() << QPoint(1000, 12) << one << QPoint(1000 - 230, 12 + 1 + 6);
        // The middle is that of the second screen, 512, so a pointer at 1000 opens upwards, to y =
        // 294.
        QTest::addRow("no geometry, pointer low on the second screen")
            << std::optional<QRect>() << QPoint(2600, 1000) << two << QPoint(2600 - 230, 1000 - 6 - 700);
        // The optional holds a value here, so testing has_value() alone would not be enough.
        QTest::addRow("an empty icon rectangle counts as none")
            << std::optional(QRect()) << QPoint(1000, 12) << one << QPoint(770, 19);
        // The first screen in the list serves as the primary.
        QTest::addRow("an icon off every screen: the primary's edges")
            << std::optional(QRect(5000, 0, 24, 24)) << nowhere << two << QPoint(1920 - 468, 30);
        // The icon's own right edge, 924, becomes the clamping edge, giving x = 456.
        QTest::addRow("no screens: the anchor stands for one")
            << std::optional(QRect(900, 0, 24, 24)) << nowhere << std::vector<QRect>{} << QPoint(924 - 460 - 8, 30);
    }

    void panelOrigin() {
        QFETCH(std::optional<QRect>, icon);
        QFETCH(QPoint, pointer);
        QFETCH(std::vector<QRect>, screens);
        QFETCH(QPoint, origin);
        // Qualified because the slot of the same name hides the free function inside this class.
        QCOMPARE(marrowfen::panelOrigin(icon, pointer, screens, kPanel), origin);
    }

    void mainWindowPosition_data() {
        QTest::addColumn<std::optional<QPoint>>("saved");
        QTest::addColumn<std::vector<QRect>>("screens");
        QTest::addColumn<QPoint>("position");
        const std::vector<QRect> two{kScreen, kRight};
        // Centred on the first screen: (1920 - 460) / 2 = 730 and (1080 - 700) / 2 = 190.
        QTest::addRow("never placed: centred") << std::optional<QPoint>() << two << QPoint(730, 190);
        QTest::addRow("kept where the user left it") << std::optional(QPoint(100, 50)) << two << QPoint(100, 50);
        QTest::addRow("wholly on the second screen") << std::optional(QPoint(2000, 100)) << two << QPoint(2000, 100);
        // The window would span x from 1700 to 2160 and cross the seam at 1920. Each part is
        // visible, yet no single screen holds the whole window.
        QTest::addRow("across two screens: centred") << std::optional(QPoint(1700, 100)) << two << QPoint(730, 190);
        QTest::addRow("that screen is gone: centred")
            << std::optional(QPoint(2000, 100)) << std::vector<QRect>{kScreen} << QPoint(730, 190);
        QTest::addRow("partly off the top: centred") << std::optional(QPoint(100, -20)) << two << QPoint(730, 190);
    }

    void mainWindowPosition() {
        QFETCH(std::optional<QPoint>, saved);
        QFETCH(std::vector<QRect>, screens);
        QFETCH(QPoint, position);
        QCOMPARE(marrowfen::mainWindowPosition(saved, kPanel, screens), position);
    }
};

QTEST_MAIN(PanelPlacementTest)
#include "panel_placement_test.moc"
