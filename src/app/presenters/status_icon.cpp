#include "app/presenters/status_icon.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "core/logo_geometry.h"

namespace marrowfen::StatusIcon {

namespace {

int px(double v) { return static_cast<int>(std::lround(v)); }

// The logo's parts in a square of `pixels` device pixels, every edge on a whole pixel. Plain
// rounding of each edge would give bars of unequal widths at 16 pixels; instead the bars share
// one width and one gap taken from the geometry, and the group is centred.
std::array<QRectF, 4> fittedParts(int pixels) {
    const auto& unit = LogoGeometry::parts();
    const double p = pixels;
    const int barWidth = std::max(1, px(unit[1].rect.width * p));
    const int gap = std::max(1, px((unit[2].rect.x - unit[1].rect.x - unit[1].rect.width) * p));
    const int span = 3 * barWidth + 2 * gap;
    const int left = (pixels - span + 1) / 2;
    const int bottom = px((unit[1].rect.y + unit[1].rect.height) * p);

    std::array<QRectF, 4> out;
    const int ceilingTop = px(unit[0].rect.y * p);
    const int ceilingHeight = std::max(1, px(unit[0].rect.height * p));
    out[0] = QRectF(left, ceilingTop, span, ceilingHeight);
    for (int i = 1; i <= 3; ++i) {
        const int top = std::max(ceilingTop + ceilingHeight + 1, px(unit[static_cast<size_t>(i)].rect.y * p));
        out[static_cast<size_t>(i)] = QRectF(left + (i - 1) * (barWidth + gap), top, barWidth, std::max(1, bottom - top));
    }
    return out;
}

void drawLogo(QPainter& painter, int pixels) {
    for (const QRectF& r : fittedParts(pixels)) {
        const double radius = std::min(r.width(), r.height()) / 2;
        painter.drawRoundedRect(r, radius, radius);
    }
}

void drawFigure(QPainter& painter, int pixels, const QString& figure) {
    QFont font;
    font.setPixelSize(100);
    font.setWeight(QFont::Bold);
    font.setStretch(QFont::Condensed);  // four characters share 16 pixels; where the family has a narrow cut, use it
    QPainterPath path;
    path.addText(0, 0, font, figure);
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty()) return;
    // As large as fits: the full width, and most of the height so digits stay figures, not blobs.
    const double room = pixels;
    const double scale = std::min(room / bounds.width(), room * 0.7 / bounds.height());
    painter.translate(room / 2, room / 2);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.drawPath(path);
}

}  // namespace

QColor color(SpaceLevel level) {
    switch (level) {
    case SpaceLevel::low: return QColor(0xE8641C);
    case SpaceLevel::critical: return QColor(0xC93C3C);
    case SpaceLevel::ok: break;
    }
    return QColor(0x6F6A63);
}

QImage image(int size, qreal scale, SpaceLevel level, const QString& figure) {
    const int pixels = std::max(1, px(size * scale));
    QImage out(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color(level));
        if (figure.isEmpty())
            drawLogo(painter, pixels);
        else
            drawFigure(painter, pixels, figure);
    }
    out.setDevicePixelRatio(scale);
    return out;
}

namespace {

// Draws the icon at the size asked, when asked: a tray slot shows one size, where a full set
// of kSizes at both scales would keep ten images for the whole session.
class DrawnIcon final : public QIconEngine {
public:
    DrawnIcon(SpaceLevel level, QString figure) : level_(level), figure_(std::move(figure)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawImage(square, image(side, scale, level_, figure_));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0 || scale <= 0) return {};
        return QPixmap::fromImage(image(std::max(1, px(side / scale)), scale, level_, figure_));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : kSizes) sizes.append(QSize(size, size));
        return sizes;
    }

    QIconEngine* clone() const override { return new DrawnIcon(level_, figure_); }
    QString key() const override { return QStringLiteral("marrowfen-status"); }

private:
    SpaceLevel level_;
    QString figure_;
};

}  // namespace

QIcon icon(SpaceLevel level, const QString& figure) {
    return QIcon(new DrawnIcon(level, figure));
}

}  // namespace marrowfen::StatusIcon
