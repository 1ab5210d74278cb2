/*
 * Shows the icon in an X11 system tray by the XEmbed protocol. It looks up the owner of the tray
 * selection, sends that window a dock request, and counts as docked only once the tray answers
 * with an embedded notice. findTray settles which tray is current and drops the old one, and dock
 * then asks the new one, so the two are called in that order. Native events report a new tray, the
 * embedding and the tray's end. The small windows in the file draw the icon and its tooltip and
 * pass clicks and hovering back.
 */
#include "platform/desktop/xembed_icon.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace marrowfen::Desktop {

namespace {

constexpr uint32_t kRequestDock = 0;     // _NET_SYSTEM_TRAY_OPCODE
constexpr uint32_t kEmbeddedNotify = 0;  // _XEMBED
constexpr uint32_t kXEmbedMapped = 1;    // _XEMBED_INFO flags
constexpr int kToolTipDelayMs = 700;
constexpr int kTrayPollMs = 2000;

// Waits for the server's reply. The 0 asks the server to create the atom if it doesn't exist yet,
// so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t out = reply->atom;
    std::free(reply);
    return out;
}

// Adds StructureNotify to what this client hears from `window`, keeping what Qt asked for.
void hearStructure(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes) return;
    // Setting an event mask replaces the one this client had on the window, so the current mask is
    // read and extended; otherwise events already selected there would stop.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

// The X server's pixels in Qt's scaled coordinates: each screen keeps its origin and divides
// the distance from it by its pixel ratio.
QRect logicalRect(const QRect& native) {
    // With ratio 2 and a screen whose origin is (1920, 0), a native rectangle at (4000, 10) of 44
    // by 44 becomes (4000 - 1920) / 2 + 1920 = 2960 and 10 / 2 = 5, sized 22 by 22. The centre
    // picks the screen, so an icon across an edge belongs to one only. If no screen holds it, the
    // rectangle is returned unscaled.
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect logical = screen->geometry();
        const QRect nativeArea(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
        if (!nativeArea.contains(native.center())) continue;
        const QPointF from = QPointF(native.topLeft() - logical.topLeft()) / ratio + QPointF(logical.topLeft());
        return QRectF(from, QSizeF(native.size()) / ratio).toAlignedRect();
    }
    return native;
}

}  // namespace

// The window the tray embeds.
class XEmbedWindow final : public QRasterWindow {
public:
    explicit XEmbedWindow(XEmbedIcon* owner) : owner_(owner) {
        // Qt's xcb plugin recognises a tray icon window by this exact object name, so it must be
        // set before the platform window is created.
        setObjectName(QStringLiteral("QSystemTrayIconSysWindow"));
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        // Trays size their icons from what the icon asks for at least.
        resize(22, 22);
        setMinimumSize(QSize(22, 22));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_->icon_.paint(&painter, QRect(QPoint(), size()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Takes the tooltip away first, or cancels one still waiting, so that it doesn't cover
        // what the click opens.
        owner_->hover(false, {});
        const QPoint at = event->globalPosition().toPoint();
        if (event->button() == Qt::LeftButton) emit owner_->clicked(at);
        if (event->button() == Qt::RightButton) emit owner_->menuRequested(at);
    }
    bool event(QEvent* event) override {
        // Enter and Leave are only observed here; the base class still handles every event.
        if (event->type() == QEvent::Enter) owner_->hover(true, QCursor::pos());
        if (event->type() == QEvent::Leave) owner_->hover(false, {});
        return QRasterWindow::event(event);
    }

private:
    XEmbedIcon* owner_;
};

// The icon's tooltip: its text in a small window under the pointer after a short rest.
class ToolTipWindow final : public QRasterWindow {
public:
    ToolTipWindow() {
        setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        delay_.setSingleShot(true);
        delay_.setInterval(kToolTipDelayMs);
        QObject::connect(&delay_, &QTimer::timeout, this, [this] { appear(); });
    }

    // Keeps the text and position of this moment, so a tooltip changed later shows at the next
    // hover. An empty text never starts the delay.
    void arm(const QString& text, QPoint at) {
        text_ = text;
        at_ = at;
        if (!text_.isEmpty()) delay_.start();
    }
    // Stopping the timer matters as much as hiding: a pointer that leaves within the delay would
    // otherwise get its tooltip afterwards.
    void disarm() {
        delay_.stop();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette palette = QGuiApplication::palette();
        painter.fillRect(QRect(QPoint(), size()), palette.color(QPalette::ToolTipBase));
        painter.setPen(palette.color(QPalette::ToolTipText));
        // A one-pixel outline is drawn one pixel past the rectangle's width and height, so it is
        // shrunk by one to keep the right and bottom edges visible.
        painter.drawRect(QRect(QPoint(), size()).adjusted(0, 0, -1, -1));
        painter.drawText(QRect(QPoint(), size()), Qt::AlignCenter, text_);
    }

private:
    void appear() {
        const QFontMetrics metrics(QGuiApplication::font());
        // Room for a margin of 6 pixels at each side and 4 above and below the text.
        const QSize size(metrics.horizontalAdvance(text_) + 12, metrics.height() + 8);
        QPoint place = at_ + QPoint(0, 20);
        if (QScreen* screen = QGuiApplication::screenAt(at_)) {
            const QRect area = screen->availableGeometry();
            // For a 112 by 24 tooltip at (1900, 1070) on a 1920 by 1080 area, x is held to 1919 -
            // 112 = 1807. The y of 1090 would run past the bottom, so the tooltip goes above the
            // pointer at 1070 - 8 - 24 = 1038.
            place.setX(std::clamp(place.x(), area.left(), area.right() - size.width()));
            if (place.y() + size.height() > area.bottom()) place.setY(at_.y() - 8 - size.height());
        }
        setGeometry(QRect(place, size));
        show();
        update();
    }

    QTimer delay_;
    QString text_;
    QPoint at_;
};

XEmbedIcon::XEmbedIcon(QObject* parent) : QObject(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Off X11 the constructor ends here with no windows, filter or timer; setIcon and setToolTip
    // then merely store their values and geometry() returns nothing.
    if (!x11 || !x11->connection()) return;
    auto* c = x11->connection();
    connection_ = c;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    selection_ = atom(c, "_NET_SYSTEM_TRAY_S0");
    manager_ = atom(c, "MANAGER");
    opcode_ = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    xembed_ = atom(c, "_XEMBED");
    xembedInfo_ = atom(c, "_XEMBED_INFO");
    QCoreApplication::instance()->installNativeEventFilter(this);
    // A new tray announces itself with MANAGER on the root window, but hearing the root's
    // structure would bring Qt screen changes it never asked for: while no tray holds the
    // selection, it is looked for every few seconds instead.
    trayPoll_.setInterval(kTrayPollMs);
    connect(&trayPoll_, &QTimer::timeout, this, [this] {
        findTray();
        dock();
    });
    // Both windows must exist before the first search, as dock does nothing without window_.
    window_ = std::make_unique<XEmbedWindow>(this);
    tip_ = std::make_unique<ToolTipWindow>();
    findTray();
    dock();
    // findTray returns before touching the timer when the owner equals tray_ already, so with no
    // tray at the start the poll has to be started here.
    if (!tray_) trayPoll_.start();
}

XEmbedIcon::~XEmbedIcon() {
    // connection_ is set only when the constructor got as far as installing the filter.
    if (connection_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XEmbedIcon::setIcon(const QIcon& icon) {
    icon_ = icon;
    if (window_) window_->update();
}

void XEmbedIcon::setToolTip(const QString& text) {
    toolTip_ = text;
}

void XEmbedIcon::findTray() {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr);
    // A failed request counts as no owner.
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    // The same owner as before leaves the docking alone, so repeated searches are harmless.
    if (owner == tray_) return;
    undock();
    tray_ = owner;
    // Its end is a DestroyNotify.
    if (tray_) hearStructure(c, tray_);
    if (tray_) trayPoll_.stop();
    else trayPoll_.start();
}

void XEmbedIcon::dock() {
    // show() below makes the window visible to Qt at once, so while a request is unanswered or the
    // icon is docked, a further call sends nothing.
    if (!tray_ || !window_ || window_->isVisible()) return;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    // The request carries the X window's id, so the platform window has to be there before it is
    // shown.
    window_->create();
    const auto window = xcb_window_t(window_->winId());
    // The protocol version, 0, followed by the flags, in that order.
    const uint32_t info[] = {0, kXEmbedMapped};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xembedInfo_, xembedInfo_, 32, 2,
                        info);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = tray_;
    message.type = opcode_;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kRequestDock;
    message.data.data32[2] = window;
    xcb_send_event(c, 0, tray_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // xcb buffers requests, and nothing here waits for a reply that would push them out.
    xcb_flush(c);
    // Qt maps it once the tray says it is embedded.
    window_->show();
}

void XEmbedIcon::undock() {
    if (tip_) tip_->disarm();
    if (window_) {
        // Hiding lets a later dock() pass its visibility check, and destroying makes it create a
        // fresh X window for the next tray.
        window_->hide();
        window_->destroy();
    }
    // A request the tray never answered was never announced, so its end isn't either.
    if (!docked_) return;
    docked_ = false;
    emit dockedChanged();
}

void XEmbedIcon::hover(bool inside, QPoint at) {
    if (!tip_) return;
    if (inside) tip_->arm(toolTip_, at);
    else tip_->disarm();
}

std::optional<QRect> XEmbedIcon::geometry() const {
    // The handle is tested before winId(), which would create a platform window if there were
    // none.
    if (!docked_ || !window_ || !window_->handle()) return std::nullopt;
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const auto window = xcb_window_t(window_->winId());
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root_, 0, 0), nullptr);
    std::optional<QRect> out;
    // The window's own corner, translated to the root, gives its place on the screen; its geometry
    // alone is relative to the tray's window. Both replies are needed, and a failure of either
    // returns nothing.
    if (size && place) out = logicalRect(QRect(place->dst_x, place->dst_y, size->width, size->height));
    std::free(size);
    std::free(place);
    return out;
}

bool XEmbedIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The return value is false on every path, so Qt still receives each event watched here.
    if (eventType != "xcb_generic_event_t" || !window_) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: a client message, type 33, arrives from the
    // tray as 161, and the mask brings it back to 33.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (client->window == root_ && client->type == manager_ && client->data.data32[1] == selection_) {
            findTray();
            // The tray's reply to the dock request. The docked_ check keeps a repeated notice from
            // emitting the signal again.
            dock();
        } else if (window_->handle() && client->window == xcb_window_t(window_->winId()) &&
                   client->data.data32[1] == kEmbeddedNotify && client->format == 32 && !docked_ &&
                   client->type == xembed_) {
            docked_ = true;
            emit dockedChanged();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        // Other windows' ends can be reported here as well, so only the current tray's counts.
        if (tray_ && destroyed->window == tray_) {
            undock();
            tray_ = 0;
            // Another tray may hold the selection already; else its MANAGER brings us back.
            findTray();
            dock();
        }
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace marrowfen::Desktop
