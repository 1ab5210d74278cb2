#include "app/shell/tray_icon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include <set>

#include "app/presenters/status_icon.h"
#include "platform/desktop/status_notifier_item.h"

namespace marrowfen {

namespace {

enum MenuId { settingsEntry = 1, aboutEntry, separatorEntry, quitEntry };

QString figureOf(const TrayIconState& state) {
    const bool figure = state.variant == StatusIconVariant::figure && !state.figure.isEmpty();
    return figure ? state.figure : QString();
}

constexpr int kTrayPollMs = 2000;

}  // namespace

QIcon statusIcon(const TrayIconState& state) {
    return StatusIcon::icon(state.tint, figureOf(state));
}

std::vector<QImage> statusImages(const TrayIconState& state) {
    std::set<int> sizes;
    for (int size : StatusIcon::kSizes) {
        sizes.insert(size);
        sizes.insert(size * 2);
    }
    std::vector<QImage> images;
    for (int size : sizes) images.push_back(StatusIcon::image(size, 1, state.tint, figureOf(state)));
    return images;
}

TrayIcon::TrayIcon(QObject* parent) : TrayHost(parent) {
    trayPoll_.setInterval(kTrayPollMs);
    connect(&trayPoll_, &QTimer::timeout, this, &TrayIcon::checkAvailable);
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() const {
    if (item_ && item_->registered()) return true;
    // Asked only while no watcher is up: Qt's first answer also fixes the protocol of every
    // QSystemTrayIcon for the life of the process, and it must be XEmbed.
    return xembed_ && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::installed() const {
    return installed_;
}

void TrayIcon::install() {
    if (installed_) return;
    installed_ = true;
    item_ = std::make_unique<Desktop::StatusNotifierItem>(
        QStringLiteral("marrowfen"), QStringLiteral("Marrowfen"),
        std::vector<Desktop::MenuEntry>{{settingsEntry, QStringLiteral("Settings…")},
                                        {aboutEntry, QStringLiteral("About Marrowfen")},
                                        {separatorEntry, QString()},
                                        {quitEntry, QStringLiteral("Quit Marrowfen")}});
    connect(item_.get(), &Desktop::StatusNotifierItem::watcherPresentChanged, this, &TrayIcon::useProtocol);
    connect(item_.get(), &Desktop::StatusNotifierItem::registeredChanged, this, &TrayIcon::checkAvailable);
    connect(item_.get(), &Desktop::StatusNotifierItem::activated, this, [this](std::optional<QPoint> at) {
        clickedAt_ = at;
        emit activated();
    });
    connect(item_.get(), &Desktop::StatusNotifierItem::menuChosen, this, [this](int id) {
        if (id == settingsEntry) emit settingsChosen();
        if (id == aboutEntry) emit aboutChosen();
        if (id == quitEntry) emit quitChosen();
    });
    useProtocol();
}

void TrayIcon::useProtocol() {
    if (!installed_) return;
    if (item_->watcherPresent()) {
        xembed_.reset();
        menu_.reset();
        // Drawn only for a host that reads them.
        const TrayIconState state = state_.value_or(TrayIconState{});
        item_->setIcon(statusImages(state));
        if (state.tooltip) item_->setToolTip(*state.tooltip);
    } else if (!xembed_) {
        // Made even while no tray is up (the panel may start after us at log-in): an XEmbed
        // icon docks by itself once a tray appears.
        makeXEmbed();
    }
    checkAvailable();
}

void TrayIcon::makeXEmbed() {
    xembed_ = std::make_unique<QSystemTrayIcon>();
    xembed_->setToolTip(state_ && state_->tooltip ? *state_->tooltip : QString());
    xembed_->setIcon(statusIcon(state_.value_or(TrayIconState{})));
    connect(xembed_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also arrives as clicks.
        if (reason == QSystemTrayIcon::Trigger) emit activated();
        if (reason == QSystemTrayIcon::Context) popUpMenu();
    });
    xembed_->show();
}

void TrayIcon::popUpMenu() {
    // Made on the first right click: most users never open it, and it brings in the widget style.
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->addAction(QStringLiteral("Settings…"), this, &TrayHost::settingsChosen);
        menu_->addAction(QStringLiteral("About Marrowfen"), this, &TrayHost::aboutChosen);
        menu_->addSeparator();
        menu_->addAction(QStringLiteral("Quit Marrowfen"), this, &TrayHost::quitChosen);
    }
    menu_->popup(QCursor::pos());
}

void TrayIcon::checkAvailable() {
    const bool now = installed_ && available();
    // Only an XEmbed icon that waits for its tray is looked at again later.
    if (installed_ && !now && xembed_) {
        if (!trayPoll_.isActive()) trayPoll_.start();
    } else {
        trayPoll_.stop();
    }
    if (now == wasAvailable_) return;
    wasAvailable_ = now;
    emit availableChanged();
}

void TrayIcon::remove() {
    if (!installed_) return;
    installed_ = false;
    xembed_.reset();
    menu_.reset();
    item_.reset();
    clickedAt_.reset();
    checkAvailable();
}

void TrayIcon::show(const TrayIconState& state) {
    // Keep the tooltip when a reading brings none.
    TrayIconState next = state;
    if (!next.tooltip && state_) next.tooltip = state_->tooltip;
    const bool redraw = !state_ || state_->variant != next.variant || state_->tint != next.tint ||
                        state_->figure != next.figure;
    state_ = next;
    if (item_) {
        if (redraw) item_->setIcon(statusImages(next));
        if (next.tooltip) item_->setToolTip(*next.tooltip);
    }
    if (xembed_) {
        if (redraw) xembed_->setIcon(statusIcon(next));
        if (next.tooltip && xembed_->toolTip() != *next.tooltip) xembed_->setToolTip(*next.tooltip);
    }
}

std::optional<QRect> TrayIcon::iconGeometry() const {
    if (item_ && item_->registered()) {
        // The host's coordinates of the click, when it gives them.
        if (clickedAt_) return QRect(*clickedAt_, QSize(1, 1));
        return std::nullopt;
    }
    if (!xembed_) return std::nullopt;
    const QRect geometry = xembed_->geometry();
    if (!geometry.isValid() || geometry.isEmpty()) return std::nullopt;
    return geometry;
}

}  // namespace marrowfen
