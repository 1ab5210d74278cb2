// Renders the program's icon for the hicolor theme at build time: the coloured logo (ink bars,
// lavender ceiling) on a soft lavender tile, one PNG per size.
// Usage: marrowfen_app_icon OUT_DIR NAME SIZE...  -> OUT_DIR/SIZExSIZE/apps/NAME.png

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

#include "core/logo_geometry.h"

namespace {

// Theme tokens, light appearance: ink, lavenderInk, lavender, lavenderBorder.
const QColor kInk(0x1B, 0x1A, 0x19);
const QColor kCeiling(0x7B, 0x5B, 0xC4);
const QColor kTile(0xF5, 0xEE, 0xFC);
const QColor kTileBorder(0xE6, 0xD8, 0xF7);

QImage render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile fills the square less a small margin; the logo sits inside its padding.
    const double margin = size * 0.04;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    const double radius = tile.width() * 0.22;
    painter.setPen(QPen(kTileBorder, std::max(1.0, size / 64.0)));
    painter.setBrush(kTile);
    painter.drawRoundedRect(tile, radius, radius);
    const double pad = tile.width() * 0.16;
    const marrowfen::LogoRect inside{tile.x() + pad, tile.y() + pad, tile.width() - 2 * pad, tile.height() - 2 * pad};
    painter.setPen(Qt::NoPen);
    for (const auto& part : marrowfen::LogoGeometry::parts(inside, false)) {
        painter.setBrush(part.isCeiling ? kCeiling : kInk);
        const QRectF r(part.rect.x, part.rect.y, part.rect.width, part.rect.height);
        painter.drawRoundedRect(r, part.cornerRadius(), part.cornerRadius());
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) || !render(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
