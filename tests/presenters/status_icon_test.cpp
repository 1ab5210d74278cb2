/*
 * Checks the status icon by looking at its pixels. StatusIcon::image() draws either the logo or a
 * short figure in the colour of a space level, and icon() collects the logo images for all sizes
 * at two scales. The helpers sample a point, count inked columns and compute contrast, so the
 * tests can judge shape, colour and legibility without reference pictures. Logo points are given
 * in the unit square, which makes one set of coordinates serve every size and scale.
 */
#include <QtTest>

#include <QIcon>
#include <QPixmap>

#include <cmath>

#include "app/presenters/status_figure.h"
#include "app/presenters/status_icon.h"
#include "core/logo_geometry.h"

using namespace marrowfen;

// Makes the enum usable as a test data column.
Q_DECLARE_METATYPE(marrowfen::SpaceLevel)

namespace {

// WCAG relative luminance and contrast ratio.
double luminance(const QColor& c) {
    // Undoes the sRGB curve, because the weights below apply to linear light. They add up to 1, so
    // white gives 1 and black gives 0.
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Sorting the two luminances makes the argument order irrelevant. Results run from 1 for equal
// colours to 1.05 / 0.05 = 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The device pixel under a point of the unit square.
QColor at(const QImage& image, double ux, double uy) {
    // Coordinates must stay below 1, since 1 would give an index just past the edge. At 16 pixels,
    // 0.35 gives 5.6 and so column 5.
    const int x = static_cast<int>(std::floor(ux * image.width()));
    const int y = static_cast<int>(std::floor(uy * image.height()));
    return image.pixelColor(x, y);
}

// Counts the columns that hold at least one pixel more than half opaque. The break makes a column
// count once however much ink it has.
int inkedColumns(const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 128) {
                ++columns;
                break;
            }
    return columns;
}

const char* levelName(SpaceLevel level) {
    switch (level) {
    case SpaceLevel::ok: return "ok";
    case SpaceLevel::low: return "low";
    case SpaceLevel::critical: return "critical";
    }
    return "?";
}

}  // namespace

class StatusIconTest : public QObject {
    Q_OBJECT

private slots:
    void logoPixels_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<SpaceLevel>("level");
        // Every combination gets a name of its own, such as "22@2x low", so a failure points to
        // the exact image.
        for (const int size : StatusIcon::kSizes)
            for (const double scale : {1.0, 2.0})
                for (const SpaceLevel level : {SpaceLevel::ok, SpaceLevel::low, SpaceLevel::critical})
                    QTest::addRow("%d@%gx %s", size, scale, levelName(level)) << size << scale << level;
    }

    void logoPixels() {
        QFETCH(int, size);
        QFETCH(double, scale);
        QFETCH(SpaceLevel, level);
        const QImage image = StatusIcon::image(size, scale, level);
        QCOMPARE(image.devicePixelRatio(), scale);
        // The size is in device pixels: 22 at scale 2 is 44 wide, while its device-independent
        // size remains 22.
        QCOMPARE(image.size(), QSize(qRound(size * scale), qRound(size * scale)));
        QCOMPARE(image.deviceIndependentSize(), QSizeF(size, size));

        // The middle of every part is solid ink in the level's colour.
        for (const LogoPart& part : LogoGeometry::parts()) {
            const QColor c = at(image, part.rect.x + part.rect.width / 2, part.rect.y + part.rect.height / 2);
            // Alpha is checked separately because rgb() leaves it out, so a half transparent pixel
            // could otherwise pass.
            QCOMPARE(c.alpha(), 255);
            QCOMPARE(c.rgb(), StatusIcon::color(level).rgb());
        }
        // Between the bars, under the ceiling and at the corners, nothing.
        QCOMPARE(at(image, 0.35, 0.85).alpha(), 0);
        QCOMPARE(at(image, 0.65, 0.85).alpha(), 0);
        QCOMPARE(at(image, 0.50, 0.26).alpha(), 0);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
    }

    void levelColoursReadOnLightAndDarkPanels() {
        const QColor ok = StatusIcon::color(SpaceLevel::ok);
        const QColor low = StatusIcon::color(SpaceLevel::low);
        const QColor critical = StatusIcon::color(SpaceLevel::critical);
        QCOMPARE(low, QColor(0xE8641C));
        QCOMPARE(critical, QColor(0xC93C3C));
        QVERIFY(ok != low && low != critical && ok != critical);
        // To reach 3 to 1 against both black and white, a colour's luminance must lie between 0.10
        // and 0.30: (0.10 + 0.05) / 0.05 = 3 and 1.05 / (0.30 + 0.05) = 3. A new colour has to
        // stay within that range.
        for (const QColor& c : {ok, low, critical}) {
            QVERIFY2(contrast(c, Qt::white) >= 3.0, qPrintable(c.name()));
            QVERIFY2(contrast(c, Qt::black) >= 3.0, qPrintable(c.name()));
        }
    }

    void figure_data() {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("scale");
        // The figures run from two to four characters, so both wide and narrow text must fill the
        // square.
        for (const char* figure : {"45", "9.8", "1.2T", "850M"})
            for (const int size : {16, 22, 48})
                for (const double scale : {1.0, 2.0})
                    QTest::addRow("%s %d@%gx", figure, size, scale) << QString::fromLatin1(figure) << size << scale;
    }

    void figure() {
        QFETCH(QString, figure);
        QFETCH(int, size);
        QFETCH(double, scale);
        const QImage logo = StatusIcon::image(size, scale, SpaceLevel::low);
        const QImage text = StatusIcon::image(size, scale, SpaceLevel::low, figure);
        QCOMPARE(text.size(), logo.size());
        // Guards against the figure being ignored and the logo drawn in its place.
        QVERIFY(text != logo);

        // Drawn in the level's colour (its strongest pixel; thin strokes at 16 pixels are all
        // edge), and as wide as the square allows.
        QColor strongest(Qt::transparent);
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                if (text.pixelColor(x, y).alpha() > strongest.alpha()) strongest = text.pixelColor(x, y);
        QVERIFY2(strongest.alpha() >= 160, qPrintable(QString::number(strongest.alpha())));
        const QColor want = StatusIcon::color(SpaceLevel::low);
        // Colours of partly transparent pixels lose a little precision when stored premultiplied.
        // At alpha 160 one stored step is about 1.6 of 255, hence a small tolerance instead of
        // equality.
        QVERIFY(std::abs(strongest.red() - want.red()) <= 4);
        QVERIFY(std::abs(strongest.green() - want.green()) <= 4);
        QVERIFY(std::abs(strongest.blue() - want.blue()) <= 4);
        // At least three fifths of the width must hold ink, which is 9 of 16 columns. Gaps between
        // characters don't count. Multiplying first matters, because 3 / 5 alone is 0 in integers.
        QVERIFY2(inkedColumns(text) >= text.width() * 3 / 5, qPrintable(QString::number(inkedColumns(text))));
    }

    void figureFollowsTheLevel() {
        // Both images carry the same figure, so a difference can come only from the level.
        const QString figure = statusFigureText(4'200'000'000);
        QVERIFY(StatusIcon::image(16, 1, SpaceLevel::low, figure) !=
                StatusIcon::image(16, 1, SpaceLevel::critical, figure));
    }

    void iconHoldsEverySizeAtBothScales() {
        const QIcon icon = StatusIcon::icon(SpaceLevel::critical);
        QVERIFY(!icon.isNull());
        for (const int size : StatusIcon::kSizes)
            for (const double scale : {1.0, 2.0}) {
                // With a scale given, pixmap() returns device pixels, so 16 at scale 2 is 32 wide.
                const QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
                QCOMPARE(pixmap.size(), QSize(qRound(size * scale), qRound(size * scale)));
                // QImage comparison takes the pixel format into account, so the pixmap is
                // converted first. An exact match shows that the icon holds an image drawn for
                // this size and not one scaled from another.
                QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                         StatusIcon::image(size, scale, SpaceLevel::critical));
            }
    }
};

// QPixmap and text drawing need a GUI application object.
QTEST_MAIN(StatusIconTest)
#include "status_icon_test.moc"
