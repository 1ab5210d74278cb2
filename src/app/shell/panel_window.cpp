/*
 * Shows its content in a frameless window that stays on top, at a position the caller gives, with
 * an optional fade-in. Loss of focus and shortcuts are just reported as signals; hiding the panel
 * is left to whoever receives them. The fade animates the root item, so setRoot has to point it at
 * each new one.
 */
#include "app/shell/panel_window.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/shell/window_shortcuts.h"

namespace marrowfen {

namespace {

constexpr QSize kSize{460, 700};
constexpr int kFadeMs = 120;

}  // namespace

PanelWindow::PanelWindow(QQuickItem* root, QObject* parent)
    : PanelHost(parent), window_(std::make_unique<QQuickWindow>()), root_(nullptr) {
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setTitle(QStringLiteral("Marrowfen"));
    window_->resize(kSize);
    window_->setMinimumSize(kSize);
    window_->setMaximumSize(kSize);
    // The fade runs on the content's opacity: it needs no compositor.
    fade_ = new QPropertyAnimation(this);
    fade_->setPropertyName("opacity");
    fade_->setDuration(kFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);

    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        // The visibility test keeps a deactivation that follows hide from counting as lost focus.
        if (!window_->isActive() && window_->isVisible()) emit focusLost();
    });
    installWindowShortcuts(
        window_.get(), [this] { emit escapePressed(); }, [this](WindowCommand c) { emit command(c); });
    setRoot(root);
}

void PanelWindow::setRoot(QQuickItem* root) {
    if (!root || root == root_) return;
    delete root_;
    root_ = root;
    root_->setParentItem(window_->contentItem());
    root_->setSize(QSizeF(kSize));
    fade_->setTargetObject(root_);
}

PanelWindow::~PanelWindow() {
    delete root_;
}

bool PanelWindow::visible() const {
    return window_->isVisible();
}

void PanelWindow::showAt(QPoint origin, bool fadeIn) {
    window_->setPosition(origin);
    if (fadeIn && root_) {
        // Set before show, so the content does not flash at full opacity first.
        root_->setOpacity(0.0);
        fade_->start();
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void PanelWindow::hide() {
    // A fade cut short would leave the content half transparent for a later showAt without a fade.
    fade_->stop();
    if (root_) root_->setOpacity(1.0);
    window_->hide();
}

}  // namespace marrowfen
