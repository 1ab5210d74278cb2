/*
 * Keeps one fixed-size window and hides it instead of destroying it. The first present places the
 * window, at the saved position or centred by mainWindowPosition; later ones just bring it back.
 * Both hide and the intercepted close event store the position, as does destruction while the
 * window is visible. Activation and shortcuts leave as signals for the receiver to act on.
 */
#include "app/shell/main_window.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

#include "app/shell/window_shortcuts.h"
#include "platform/user_defaults.h"

namespace marrowfen {

namespace {

constexpr QSize kSize{460, 700};

std::vector<QRect> availableScreens() {
    std::vector<QRect> screens;
    // The primary goes first because mainWindowPosition centres on the front entry; the loop skips
    // it so that it is listed once.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
    return screens;
}

}  // namespace

QPoint mainWindowPosition(const std::optional<QPoint>& saved, QSize size, const std::vector<QRect>& screens) {
    if (saved) {
        const QRect frame(*saved, size);
        // The frame must lie wholly on a single screen. On one 1920 x 1080 screen at 0,0, a 460 x
        // 700 frame saved at 1500,100 would reach x 1959, so it is centred at 730,190 instead.
        if (std::any_of(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(frame); }))
            return *saved;
    }
    if (screens.empty()) return {0, 0};
    const QRect& primary = screens.front();
    return {primary.x() + (primary.width() - size.width()) / 2, primary.y() + (primary.height() - size.height()) / 2};
}

MainWindow::MainWindow(QQuickItem* root, std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent)
    : WindowHost(parent), window_(std::make_unique<QQuickWindow>()), root_(nullptr), defaults_(std::move(defaults)) {
    window_->setTitle(QStringLiteral("Marrowfen"));
    window_->setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint);
    window_->resize(kSize);
    window_->setMinimumSize(kSize);
    window_->setMaximumSize(kSize);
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
    // setParentItem sets a visual parent, not an owner, so the item is deleted by hand, while
    // window_ is still alive.
    delete root_;
}

void MainWindow::setRoot(QQuickItem* root) {
    if (!root || root == root_) return;
    delete root_;
    root_ = root;
    root_->setParentItem(window_->contentItem());
    root_->setSize(QSizeF(kSize));
}

bool MainWindow::visible() const {
    return window_->isVisible();
}

void MainWindow::present() {
    if (!placed_) {
        std::optional<QPoint> saved;
        if (defaults_) {
            // Anything but two readable integers counts as no saved place.
            if (auto list = defaults_->stringList(positionKey); list && list->size() == 2) {
                bool okX = false;
                bool okY = false;
                const int x = QString::fromStdString((*list)[0]).toInt(&okX);
                const int y = QString::fromStdString((*list)[1]).toInt(&okY);
                if (okX && okY) saved = QPoint(x, y);
            }
        }
        // Position and size are the frame's, matching what savePosition stores, so the title bar
        // does not shift the window from one run to the next.
        window_->setFramePosition(mainWindowPosition(saved, window_->frameGeometry().size().expandedTo(kSize),
                                                     availableScreens()));
        placed_ = true;
    }
    if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(Qt::WindowNoState);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void MainWindow::hide() {
    if (window_->isVisible()) savePosition();
    window_->hide();
}

void MainWindow::close() {
    window_->close();
}

void MainWindow::minimize() {
    window_->showMinimized();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Closing hides and keeps the window (and its scene), so it comes back as it was.
    if (watched == window_.get() && event->type() == QEvent::Close) {
        event->ignore();
        // The window hides before closed is emitted, so receivers find it hidden and its position
        // already saved.
        hide();
        emit closed();
        return true;
    }
    return WindowHost::eventFilter(watched, event);
}

void MainWindow::savePosition() {
    if (!defaults_) return;
    const QPoint at = window_->framePosition();
    defaults_->set(positionKey, std::vector<std::string>{std::to_string(at.x()), std::to_string(at.y())});
}

}  // namespace marrowfen
