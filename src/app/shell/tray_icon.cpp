#include "app/shell/tray_icon.h"

#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <array>

namespace marrowfen {

namespace {

QColor tintColour(SpaceLevel level) {
    switch (level) {
    case SpaceLevel::low:
        return QColor(0xE8, 0x8A, 0x0E);
    case SpaceLevel::critical:
        return QColor(0xE0, 0x3E, 0x3E);
    case SpaceLevel::ok:
        break;
    }
    // Mid grey reads on light and dark panels alike.
    return QColor(0x9A, 0x9A, 0x9A);
}

// The logo's four capsules in the unit square: the ceiling, then three bars on one baseline.
constexpr std::array<std::array<double, 4>, 4> kLogo{{
    {0.115, 0.08, 0.77, 0.10},
    {0.115, 0.54, 0.17, 0.38},
    {0.415, 0.34, 0.17, 0.58},
    {0.715, 0.46, 0.17, 0.46},
}};

QPixmap drawIcon(const StatusItemState& state, int size, qreal scale) {
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = tintColour(state.tint);
    if (state.variant == StatusIconVariant::figure && !state.figure.isEmpty()) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(size);
        // Shrink until the figure fits the square.
        for (int px = size; px > 4; --px) {
            font.setPixelSize(px);
            if (QFontMetrics(font).horizontalAdvance(state.figure) <= size) break;
        }
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, state.figure);
        return pixmap;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const auto& part : kLogo) {
        const QRectF r(part[0] * size, part[1] * size, part[2] * size, part[3] * size);
        const qreal radius = std::min(r.width(), r.height()) / 2;
        painter.drawRoundedRect(r, radius, radius);
    }
    return pixmap;
}

}  // namespace

QIcon statusIcon(const StatusItemState& state) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        for (qreal scale : {1.0, 2.0}) icon.addPixmap(drawIcon(state, size, scale));
    return icon;
}

TrayIcon::TrayIcon(QObject* parent) : TrayHost(parent), menu_(std::make_unique<QMenu>()) {
    menu_->addAction(QStringLiteral("Settings…"), this, &TrayHost::settingsChosen);
    menu_->addAction(QStringLiteral("About Marrowfen"), this, &TrayHost::aboutChosen);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Quit Marrowfen"), this, &TrayHost::quitChosen);
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::installed() const {
    return icon_ != nullptr;
}

void TrayIcon::install() {
    // Made even while no tray is up (the panel may start after us at log-in): an XEmbed icon
    // docks by itself once a tray appears.
    if (!icon_) make();
}

void TrayIcon::make() {
    icon_.reset();
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setContextMenu(menu_.get());
    icon_->setToolTip(state_ && state_->tooltip ? *state_->tooltip : QString());
    icon_->setIcon(statusIcon(state_.value_or(StatusItemState{})));
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also arrives as clicks; the context menu is the tray's own.
        if (reason == QSystemTrayIcon::Trigger) emit activated();
    });
    icon_->show();
}

void TrayIcon::remove() {
    icon_.reset();
}

void TrayIcon::show(const StatusItemState& state) {
    // Keep the tooltip when a reading brings none.
    StatusItemState next = state;
    if (!next.tooltip && state_) next.tooltip = state_->tooltip;
    const bool redraw = !state_ || state_->variant != next.variant || state_->tint != next.tint ||
                        state_->figure != next.figure;
    state_ = next;
    if (!icon_) return;
    if (redraw) icon_->setIcon(statusIcon(next));
    if (next.tooltip && icon_->toolTip() != *next.tooltip) icon_->setToolTip(*next.tooltip);
}

std::optional<QRect> TrayIcon::iconGeometry() const {
    if (!icon_) return std::nullopt;
    const QRect geometry = icon_->geometry();
    if (!geometry.isValid() || geometry.isEmpty()) return std::nullopt;
    return geometry;
}

}  // namespace marrowfen
