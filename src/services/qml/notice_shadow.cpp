/*
 * Paints a soft black shadow from one 216 x 216 image that is rendered and blurred once, on first
 * use. makePatch() draws a rounded square into an alpha-only image, blurs it as floats with
 * boxPass() along rows and columns in turn, and stores it as faint premultiplied black. paint()
 * then cuts that image into nine pieces, so a resize costs only scaled draws and never another
 * blur.
 */
#include "notice_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace marrowfen::services {
namespace {

constexpr int kMargin = 48;
constexpr int kCore = 120;              // the small card's side
constexpr int kSide = 2 * kMargin + kCore;
constexpr int kBorder = kMargin + 40;   // what is kept whole at each edge; the rest stretches
constexpr int kOffset = 10;
constexpr double kRadius = 14;
constexpr float kAlpha = 0.10f;
constexpr int kBoxRadius = 6;           // three box passes of this radius each way: sigma 12

// One box pass along rows (step 1) or columns (step kSide) of a kSide x kSide field.
void boxPass(std::vector<float>& field, bool rows) {
    // The copy keeps the values from before this pass: at(b) overwrites the field while the window
    // still has to subtract entries up to 6 places back.
    std::vector<float> line(kSide);
    for (int a = 0; a < kSide; ++a) {
        auto at = [&](int b) -> float& { return rows ? field[size_t(a * kSide + b)] : field[size_t(b * kSide + a)]; };
        for (int b = 0; b < kSide; ++b) line[size_t(b)] = at(b);
        float sum = 0;
        for (int b = -kBoxRadius; b <= kBoxRadius; ++b) sum += line[size_t(std::clamp(b, 0, kSide - 1))];
        for (int b = 0; b < kSide; ++b) {
            at(b) = sum / float(2 * kBoxRadius + 1);
            // Slides the 13-wide window on: once b = 0 is written, line[7] comes in and line[0]
            // goes out. Past either end the end value is repeated.
            sum += line[size_t(std::min(b + kBoxRadius + 1, kSide - 1))];
            sum -= line[size_t(std::max(b - kBoxRadius, 0))];
        }
    }
}

QImage makePatch() {
    QImage shape(kSide, kSide, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // The inner scope ends the painter before the pixels of `shape` are read.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(kMargin, kMargin + kOffset, kCore, kCore), kRadius, kRadius);
        p.fillPath(path, QColor(0, 0, 0, 255));
    }
    std::vector<float> field(size_t(kSide * kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) field[size_t(y * kSide + x)] = shape.constScanLine(y)[x] / 255.0f;
    for (int i = 0; i < 3; ++i) {
        boxPass(field, true);
        boxPass(field, false);
    }
    QImage out(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            row[x] = qRgba(0, 0, 0, int(std::clamp(field[size_t(y * kSide + x)], 0.0f, 1.0f) * kAlpha * 255.0f + 0.5f));
    }
    return out;
}

}  // namespace

NoticeShadow::NoticeShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

const QImage& NoticeShadow::patch() {
    static const QImage image = makePatch();
    return image;
}

void NoticeShadow::paint(QPainter* painter) {
    const QImage& image = patch();
    const double w = width(), h = height();
    // Below 176 in either direction the corner pieces would overlap, so the whole image is
    // squeezed in instead.
    if (w < 2 * kBorder || h < 2 * kBorder) {
        painter->drawImage(QRectF(0, 0, w, h), image);
        return;
    }
    // Nine pieces: the corners whole, the edges and the middle stretched.
    const double xs[] = {0, kBorder, w - kBorder, w};
    const double ys[] = {0, kBorder, h - kBorder, h};
    // One array serves both axes because the image is square. At a width of 400, source columns 88
    // to 128 stretch over 88 to 312.
    const int sx[] = {0, kBorder, kSide - kBorder, kSide};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter->drawImage(QRectF(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]), image,
                               QRectF(sx[col], sx[row], sx[col + 1] - sx[col], sx[row + 1] - sx[row]));
}

}  // namespace marrowfen::services
