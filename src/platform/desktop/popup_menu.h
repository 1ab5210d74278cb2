#pragma once

#include <QPoint>
#include <QRasterWindow>

#include <vector>

#include "platform/desktop/dbus_menu.h"

namespace marrowfen::Desktop {

// A flat menu in a popup window of its own, for a tray that leaves the menu to the program
// (XEmbed): entries and separators drawn in the desktop palette's colours, chosen with the
// pointer or the keys (Up, Down, Return); Escape or a click elsewhere closes it.
class PopupMenu final : public QRasterWindow {
    Q_OBJECT
public:
    explicit PopupMenu(std::vector<MenuEntry> entries);

    // Opens it with its corner at `at`, moved to fit the screen.
    void popUp(QPoint at);
    int highlighted() const { return highlighted_; }

signals:
    void chosen(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int entryAt(QPoint at) const;  // index of the entry under `at`, or -1
    QRect entryRect(int index) const;
    void step(int by);
    void close();
    void choose(int index);

    std::vector<MenuEntry> entries_;
    int highlighted_ = -1;
    bool grabbed_ = false;
};

}  // namespace marrowfen::Desktop
