/*
 * Draws a menu in a frameless popup window of its own and reports the pick through chosen. The
 * constructor fixes the window's size from the labels and the application font, popUp() places and
 * shows it, and the first successful expose takes the grabs. Mouse and keys then move highlighted_
 * or end the menu through choose() and close(). Painting and hit testing share entryRect(), so
 * what is lit is what a click picks.
 */
#include "platform/desktop/popup_menu.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace marrowfen::Desktop {

namespace {

constexpr int kPadding = 4;
constexpr int kTextInset = 24;
constexpr int kSeparatorHeight = 9;

int entryHeight() {
    return QFontMetrics(QGuiApplication::font()).height() + 8;
}

}  // namespace

PopupMenu::PopupMenu(std::vector<MenuEntry> entries) : entries_(std::move(entries)) {
    setFlags(Qt::Popup | Qt::FramelessWindowHint);
    const QFontMetrics metrics(QGuiApplication::font());
    int width = 0;
    int height = 2 * kPadding;
    // With a font 16 high, two labels around a separator need 8 + 24 + 9 + 24 = 65 pixels.
    for (const MenuEntry& entry : entries_) {
        width = std::max(width, metrics.horizontalAdvance(entry.label));
        height += entry.label.isEmpty() ? kSeparatorHeight : entryHeight();
    }
    resize(width + 2 * kTextInset, height);
}

// Adds up the heights above index, which must be a valid one. The heights have to match the
// constructor's sum, or the last entries leave the window. One pixel on each side stays free for
// the frame.
QRect PopupMenu::entryRect(int index) const {
    int y = kPadding;
    for (int i = 0; i < index; ++i) y += entries_[size_t(i)].label.isEmpty() ? kSeparatorHeight : entryHeight();
    const int h = entries_[size_t(index)].label.isEmpty() ? kSeparatorHeight : entryHeight();
    return {1, y, width() - 2, h};
}

// Separators and the padding count as no entry and give -1.
int PopupMenu::entryAt(QPoint at) const {
    for (int i = 0; i < int(entries_.size()); ++i)
        if (!entries_[size_t(i)].label.isEmpty() && entryRect(i).contains(at)) return i;
    return -1;
}

void PopupMenu::popUp(QPoint at) {
    QPoint place = at;
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // A menu that would cross the right or bottom edge opens to the other side of the point:
        // 200 wide at x 1800 on a 1920 wide area, it starts at 1600.
        if (place.x() + width() > area.x() + area.width()) place.setX(at.x() - width());
        if (place.y() + height() > area.y() + area.height()) place.setY(at.y() - height());
        // Comes last, so a menu too big for either side still shows its top left corner.
        place.setX(std::max(place.x(), area.x()));
        place.setY(std::max(place.y(), area.y()));
    }
    // The window is reused between showings: the old highlight must go, and a cleared grabbed_
    // lets the next expose take the grabs again.
    highlighted_ = -1;
    grabbed_ = false;
    setPosition(place);
    show();
    raise();
    requestActivate();
}

void PopupMenu::exposeEvent(QExposeEvent* event) {
    // grabbed_ turns true only when both grabs succeed; otherwise the next expose tries again.
    QRasterWindow::exposeEvent(event);
    // Grabs need the window on screen: from then on every click and key is the menu's.
    if (isExposed() && !grabbed_) grabbed_ = setKeyboardGrabEnabled(true) && setMouseGrabEnabled(true);
}

void PopupMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The font the width was measured in.
    painter.setFont(QGuiApplication::font());
    const QPalette palette = QGuiApplication::palette();
    const QRect all(QPoint(), size());
    painter.fillRect(all, palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Mid));
    // A one pixel pen draws the right and bottom edges just past the rectangle, so it is shrunk to
    // keep them inside the window.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    for (int i = 0; i < int(entries_.size()); ++i) {
        const QRect r = entryRect(i);
        const MenuEntry& entry = entries_[size_t(i)];
        if (entry.label.isEmpty()) {
            painter.setPen(palette.color(QPalette::Mid));
            painter.drawLine(r.left() + kPadding, r.center().y(), r.right() - kPadding, r.center().y());
            continue;
        }
        const bool lit = i == highlighted_;
        if (lit) painter.fillRect(r, palette.color(QPalette::Highlight));
        painter.setPen(palette.color(lit ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(r.adjusted(kTextInset, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, entry.label);
    }
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event) {
    const int under = entryAt(event->position().toPoint());
    if (under == highlighted_) return;
    highlighted_ = under;
    update();
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
    // A press outside (the grab brings it here) closes the menu.
    if (!QRect(QPoint(), size()).contains(event->position().toPoint())) close();
}

// Acting on the release lets the user press, drag to an entry and let go. A release elsewhere
// leaves the menu open.
void PopupMenu::mouseReleaseEvent(QMouseEvent* event) {
    const int under = entryAt(event->position().toPoint());
    if (under >= 0) choose(under);
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (highlighted_ >= 0) choose(highlighted_);
        break;
    default:
        break;
    }
}

void PopupMenu::step(int by) {
    const int n = int(entries_.size());
    if (n == 0) return;
    // With nothing lit, the start lies just outside the list: of 3 entries, down goes from -1 to 0
    // and up from 3 to 2.
    int i = highlighted_ < 0 ? (by > 0 ? -1 : n) : highlighted_;
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the sum from going negative, so up from 0 wraps to the last entry.
        i = (i + by + n) % n;
        if (!entries_[size_t(i)].label.isEmpty()) break;
    }
    highlighted_ = i;
    update();
}

// Gives the grabs back before hiding, so input reaches other windows again. The object lives on
// for the next popUp().
void PopupMenu::close() {
    setKeyboardGrabEnabled(false);
    setMouseGrabEnabled(false);
    grabbed_ = false;
    hide();
}

void PopupMenu::choose(int index) {
    const int id = entries_[size_t(index)].id;
    close();
    // After the menu is gone: what the entry opens may take the focus.
    QTimer::singleShot(0, this, [this, id] { emit chosen(id); });
}

}  // namespace marrowfen::Desktop
