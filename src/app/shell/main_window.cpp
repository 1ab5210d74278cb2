/*
 * Keeps one window that is placed on its first showing, hidden instead of closed, and fitted again
 * whenever its screen or decoration may have changed. The placement itself is a pure calculation
 * on rectangles; fit() feeds it the current margins and screens and applies the result. The
 * frame's position travels from the settings through present() into fit(), and back through
 * savePosition() when a visible window is hidden or destroyed.
 */
#include "app/shell/main_window.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "app/shell/window_shortcuts.h"
#include "platform/user_defaults.h"

namespace marrowfen {

namespace {

constexpr QSize kSize{460, 700};

// The primary screen goes first because mainWindowPlace centres a window without a saved position
// on the front entry.
std::vector<QRect> availableScreens() {
    std::vector<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
    return screens;
}

}  // namespace

MainWindowPlace mainWindowPlace(const std::optional<QPoint>& saved, QSize content, QMargins frame,
                                const std::vector<QRect>& screens) {
    if (screens.empty()) return {saved.value_or(QPoint(0, 0)), content};
    const int extraWidth = frame.left() + frame.right();
    const int extraHeight = frame.top() + frame.bottom();
    const QRect* screen = &screens.front();
    if (saved) {
        // The strip is at least 8 high because the margins can still be zero, and an empty
        // rectangle would intersect no screen.
        const QRect title(*saved, QSize(content.width() + extraWidth, std::max(frame.top(), titleBarGrip.height())));
        const auto grabbable = [&](const QRect& area) {
            const QRect on = area.intersected(title);
            return on.width() >= std::min(titleBarGrip.width(), title.width()) &&
                   on.height() >= std::min(titleBarGrip.height(), title.height());
        };
        // Squared distance from the title bar's centre to the area, each axis counting 0 while the
        // centre lies within its range. Squares order the same as true distances, so no root is
        // needed.
        const auto distance = [&](const QRect& area) {
            const QPoint c = title.center();
            const long dx = std::max({area.left() - c.x(), 0, c.x() - area.right()});
            const long dy = std::max({area.top() - c.y(), 0, c.y() - area.bottom()});
            return dx * dx + dy * dy;
        };
        // The screen holding the most of a grabbable title bar, else the nearest.
        auto holding = screens.end();
        // Only a strictly larger area replaces the holder, so a title bar split evenly between two
        // screens stays with the earlier one.
        long most = 0;
        for (auto s = screens.begin(); s != screens.end(); ++s) {
            const QRect on = s->intersected(title);
            const long area = long(on.width()) * on.height();
            if (grabbable(*s) && area > most) {
                most = area;
                holding = s;
            }
        }
        if (holding == screens.end())
            holding = std::min_element(screens.begin(), screens.end(),
                                       [&](const QRect& a, const QRect& b) { return distance(a) < distance(b); });
        screen = &*holding;
    }
    // With margins of 30 above and 5 below, a screen 720 high leaves 720 - 35 = 685 for the
    // content, so 700 becomes 685. The floor of 1 keeps the size valid when the frame alone fills
    // the screen.
    const QSize fitted(content.width(), std::max(1, std::min(content.height(), screen->height() - extraHeight)));
    const QSize outer(fitted.width() + extraWidth, fitted.height() + extraHeight);
    // Moves `at` only as far as it must for `length` to lie within [from, from + room).
    const auto into = [](int at, int length, int from, int room) {
        // A frame 460 wide saved at 1700 on a screen from 0 to 1920 moves to 1460. When the length
        // exceeds the room, `from` wins, so the left or top edge stays on the screen.
        return std::max(from, std::min(at, from + room - length));
    };
    if (!saved)
        return {{screen->x() + std::max(0, (screen->width() - outer.width()) / 2),
                 screen->y() + std::max(0, (screen->height() - outer.height()) / 2)},
                fitted};
    return {{into(saved->x(), outer.width(), screen->x(), screen->width()),
             into(saved->y(), outer.height(), screen->y(), screen->height())},
            fitted};
}

MainWindow::MainWindow(QQuickItem* root, std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent)
    : WindowHost(parent), window_(std::make_unique<QQuickWindow>()), root_(nullptr), defaults_(std::move(defaults)) {
    window_->setTitle(QStringLiteral("Marrowfen"));
    window_->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint);
    window_->resize(kSize);
    // Equal minimum and maximum sizes are what keep the user from resizing the window; fit() must
    // change both along with the size.
    window_->setMinimumSize(kSize);
    window_->setMaximumSize(kSize);
    // The page follows the window's height, which follows the screen.
    connect(window_.get(), &QWindow::heightChanged, this, [this] {
        if (root_) root_->setSize(QSizeF(window_->size()));
    });
    setRoot(root);
    window_->installEventFilter(this);
    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (window_->isActive()) emit activated();
    });
    installWindowShortcuts(
        window_.get(), [this] { emit escapePressed(); }, [this](WindowCommand c) { emit command(c); });
}

MainWindow::~MainWindow() {
    // Quitting with the window open keeps its place too.
    if (window_->isVisible()) savePosition();
    // setParentItem() gives only a visual parent, so the window would not delete the content. It
    // goes here, while window_ still exists, since members are destroyed after this body.
    delete root_;
}

void MainWindow::setRoot(QQuickItem* root) {
    // Passing the current root again must do nothing, or it would be deleted and then used.
    if (!root || root == root_) return;
    delete root_;
    root_ = root;
    root_->setParentItem(window_->contentItem());
    root_->setSize(QSizeF(window_->size()));
}

bool MainWindow::visible() const {
    return window_->isVisible();
}

void MainWindow::fit(const std::optional<QPoint>& saved) {
    fittedMargins_ = window_->frameMargins();
    const MainWindowPlace place = mainWindowPlace(saved, kSize, fittedMargins_, availableScreens());
    window_->setMinimumSize(place.content);
    window_->setMaximumSize(place.content);
    window_->resize(place.content);
    window_->setFramePosition(place.frame);
}

void MainWindow::present() {
    // The exchange empties the maker before calling it, so the content is made at most once and
    // whatever the maker captured is released.
    if (!root_ && makeRoot_) setRoot(std::exchange(makeRoot_, nullptr)());
    if (!placed_) {
        std::optional<QPoint> saved;
        if (defaults_) {
            // Only a list of exactly two integers counts as a saved place; anything else leaves
            // `saved` empty and the window is centred.
            if (auto list = defaults_->stringList(positionKey); list && list->size() == 2) {
                bool okX = false;
                bool okY = false;
                const int x = QString::fromStdString((*list)[0]).toInt(&okX);
                const int y = QString::fromStdString((*list)[1]).toInt(&okY);
                if (okX && okY) saved = QPoint(x, y);
            }
        }
        fit(saved);
        placed_ = true;
    } else if (!window_->isVisible()) {
        // The screens may have changed while it was hidden.
        fit(window_->framePosition());
    }
    if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(Qt::WindowNoState);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void MainWindow::hide() {
    // The position is read before hiding and only from a visible window, so hiding one that was
    // never shown can't overwrite the saved place.
    if (window_->isVisible()) savePosition();
    window_->hide();
}

void MainWindow::close() {
    // This arrives as a Close event in eventFilter(), which saves the position, hides the window
    // and emits closed().
    window_->close();
}

void MainWindow::minimize() {
    window_->showMinimized();
}

// fit() records the margins it used, so later exposes with the same decoration change nothing and
// the window isn't moved on every repaint.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The decoration's size is known once the window is up: fit the frame again with it.
    if (watched == window_.get() && event->type() == QEvent::Expose && window_->isExposed() &&
        window_->frameMargins() != fittedMargins_)
        fit(window_->framePosition());
    // Closing hides and keeps the window (and its scene), so it comes back as it was.
    if (watched == window_.get() && event->type() == QEvent::Close) {
        // An accepted close would let Qt tear down the native window. Ignoring the event and
        // returning true ends its handling here.
        event->ignore();
        hide();
        emit closed();
        return true;
    }
    return WindowHost::eventFilter(watched, event);
}

void MainWindow::savePosition() {
    if (!defaults_) return;
    // This is the frame's corner, not the content's, to match setFramePosition() in fit(); mixing
    // the two would shift the window by its decoration at each start.
    const QPoint at = window_->framePosition();
    defaults_->set(positionKey, std::vector<std::string>{std::to_string(at.x()), std::to_string(at.y())});
}

}  // namespace marrowfen
