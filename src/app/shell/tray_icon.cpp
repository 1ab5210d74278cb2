/*
 * Shows the tray icon through one of two protocols: a StatusNotifierItem while its watcher is
 * present, an XEmbed icon otherwise. The item lives from install to removal because it reports the
 * watcher coming and going, and each such change picks the protocol anew. The last shown state is
 * kept here, so whichever icon comes up later starts from it. Clicks and menu choices from both
 * end in the same signals.
 */
#include "app/shell/tray_icon.h"

#include <set>

#include "app/presenters/status_icon.h"
#include "platform/desktop/popup_menu.h"
#include "platform/desktop/status_notifier_item.h"
#include "platform/desktop/xembed_icon.h"

namespace marrowfen {

namespace {

// Both menus are built with these ids, so one handler serves them.
enum MenuId { settingsEntry = 1, aboutEntry, separatorEntry, quitEntry };

std::vector<Desktop::MenuEntry> menuEntries() {
    return {{settingsEntry, QStringLiteral("Settings…")},
            {aboutEntry, QStringLiteral("About Marrowfen")},
            {separatorEntry, QString()},
            {quitEntry, QStringLiteral("Quit Marrowfen")}};
}

// A figure variant with empty text counts as having no figure.
QString figureOf(const TrayIconState& state) {
    const bool figure = state.variant == StatusIconVariant::figure && !state.figure.isEmpty();
    return figure ? state.figure : QString();
}

}  // namespace

QIcon statusIcon(const TrayIconState& state) {
    return StatusIcon::icon(state.tint, figureOf(state));
}

// The set drops a size that is also the double of another, and hands the images over smallest
// first.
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

TrayIcon::TrayIcon(QObject* parent) : TrayHost(parent) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() const {
    return (item_ && item_->registered()) || (xembed_ && xembed_->docked());
}

bool TrayIcon::installed() const {
    return installed_;
}

void TrayIcon::install() {
    if (installed_) return;
    installed_ = true;
    item_ = std::make_unique<Desktop::StatusNotifierItem>(QStringLiteral("marrowfen"), QStringLiteral("Marrowfen"),
                                                          menuEntries());
    connect(item_.get(), &Desktop::StatusNotifierItem::watcherPresentChanged, this, &TrayIcon::useProtocol);
    connect(item_.get(), &Desktop::StatusNotifierItem::registeredChanged, this, &TrayIcon::checkAvailable);
    // The position is stored before the signal goes out, so a slot that asks for the icon's
    // geometry gets this click's place.
    connect(item_.get(), &Desktop::StatusNotifierItem::activated, this, [this](std::optional<QPoint> at) {
        clickedAt_ = at;
        emit activated();
    });
    connect(item_.get(), &Desktop::StatusNotifierItem::menuChosen, this, &TrayIcon::menuChosen);
    useProtocol();
}

void TrayIcon::useProtocol() {
    if (!installed_) return;
    if (item_->watcherPresent()) {
        // The XEmbed icon goes once a watcher is there, so the two never show side by side; its
        // popup menu goes with it.
        xembed_.reset();
        menu_.reset();
        // Drawn only for a host that reads them.
        const TrayIconState state = state_.value_or(TrayIconState{});
        // The whole state is sent again, since show() passes the item nothing while no watcher is
        // present.
        item_->setIcon(statusImages(state));
        if (state.tooltip) item_->setToolTip(*state.tooltip);
    } else if (!xembed_) {
        // Made even while no tray is up (the panel may start after us at log-in): it docks
        // whenever an XEmbed tray appears.
        makeXEmbed();
    }
    // Swapping icons can itself change the availability, so it is compared after the swap.
    checkAvailable();
}

void TrayIcon::makeXEmbed() {
    xembed_ = std::make_unique<Desktop::XEmbedIcon>();
    const TrayIconState state = state_.value_or(TrayIconState{});
    xembed_->setIcon(statusIcon(state));
    if (state.tooltip) xembed_->setToolTip(*state.tooltip);
    connect(xembed_.get(), &Desktop::XEmbedIcon::dockedChanged, this, &TrayIcon::checkAvailable);
    // A double click also arrives as clicks.
    connect(xembed_.get(), &Desktop::XEmbedIcon::clicked, this, [this] { emit activated(); });
    connect(xembed_.get(), &Desktop::XEmbedIcon::menuRequested, this, &TrayIcon::popUpMenu);
}

void TrayIcon::popUpMenu(QPoint at) {
    // Made on the first right click: most users never open it.
    if (!menu_) {
        menu_ = std::make_unique<Desktop::PopupMenu>(menuEntries());
        connect(menu_.get(), &Desktop::PopupMenu::chosen, this, &TrayIcon::menuChosen);
    }
    menu_->popUp(at);
}

// The separator's id matches none of these and emits nothing.
void TrayIcon::menuChosen(int id) {
    if (id == settingsEntry) emit settingsChosen();
    if (id == aboutEntry) emit aboutChosen();
    if (id == quitEntry) emit quitChosen();
}

// Signals only a change from the last known value, so several causes of one change give one
// signal.
void TrayIcon::checkAvailable() {
    const bool now = installed_ && available();
    if (now == wasAvailable_) return;
    wasAvailable_ = now;
    emit availableChanged();
}

void TrayIcon::remove() {
    if (!installed_) return;
    // Cleared first, so the check at the end sees the icon as unavailable. The last state is kept
    // for a later install, while the click position is forgotten with the item it came from.
    installed_ = false;
    menu_.reset();
    xembed_.reset();
    item_.reset();
    clickedAt_.reset();
    checkAvailable();
}

void TrayIcon::show(const TrayIconState& state) {
    // Keep the tooltip when a reading brings none.
    TrayIconState next = state;
    if (!next.tooltip && state_) next.tooltip = state_->tooltip;
    // Compared before the stored state is replaced. The tooltip is left out: a new tooltip alone
    // does not redraw the images.
    const bool redraw = !state_ || state_->variant != next.variant || state_->tint != next.tint ||
                        state_->figure != next.figure;
    state_ = next;
    if (item_ && item_->watcherPresent()) {
        if (redraw) item_->setIcon(statusImages(next));
        if (next.tooltip) item_->setToolTip(*next.tooltip);
    }
    if (xembed_) {
        if (redraw) xembed_->setIcon(statusIcon(next));
        if (next.tooltip) xembed_->setToolTip(*next.tooltip);
    }
}

std::optional<QRect> TrayIcon::iconGeometry() const {
    if (item_ && item_->registered()) {
        // The host's coordinates of the click, when it gives them.
        if (clickedAt_) return QRect(*clickedAt_, QSize(1, 1));
        // Registered but no click position known: the caller has to place the panel by other
        // means, such as the pointer.
        return std::nullopt;
    }
    return xembed_ ? xembed_->geometry() : std::nullopt;
}

}  // namespace marrowfen
