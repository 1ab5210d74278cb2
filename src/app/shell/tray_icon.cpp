#include "app/shell/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "app/presenters/status_icon.h"

namespace marrowfen {

QIcon statusIcon(const StatusItemState& state) {
    const bool figure = state.variant == StatusIconVariant::figure && !state.figure.isEmpty();
    return StatusIcon::icon(state.tint, figure ? state.figure : QString());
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
