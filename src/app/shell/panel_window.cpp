#include "app/shell/panel_window.h"

#include <QColor>
#include <QEvent>
#include <QMetaProperty>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <algorithm>
#include <utility>

#include "app/shell/compositing.h"
#include "app/shell/window_shortcuts.h"

namespace marrowfen {

namespace {

constexpr QSize kSize{460, 700};
constexpr int kFadeMs = 120;

}  // namespace

PanelWindow::PanelWindow(QQuickItem* root, std::function<bool()> compositing, QObject* parent)
    : PanelHost(parent),
      window_(std::make_unique<QQuickWindow>()),
      root_(nullptr),
      compositing_(compositing ? std::move(compositing) : std::function<bool()>(compositingActive)) {
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setTitle(QStringLiteral("Marrowfen"));
    window_->resize(kSize);
    window_->setMinimumSize(kSize);
    window_->setMaximumSize(kSize);
    // The fade runs on the content's opacity, over a transparent window.
    fade_ = new QPropertyAnimation(this);
    fade_->setPropertyName("opacity");
    fade_->setDuration(kFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);

    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (!window_->isActive() && window_->isVisible()) emit focusLost();
    });
    // The page follows the window's height, which follows the screen.
    connect(window_.get(), &QWindow::heightChanged, this, [this] {
        if (root_) root_->setSize(QSizeF(window_->size()));
    });
    installWindowShortcuts(
        window_.get(), [this] { emit escapePressed(); }, [this](WindowCommand c) { emit command(c); });
    window_->installEventFilter(this);
    applyTranslucency(compositing_());
    setRoot(root);
}

void PanelWindow::setRoot(QQuickItem* root) {
    if (!root || root == root_) return;
    delete root_;
    root_ = root;
    root_->setParentItem(window_->contentItem());
    root_->setSize(QSizeF(window_->size()));
    root_->setProperty("rounded", translucent_);
    fade_->setTargetObject(root_);
    const int canvas = root_->metaObject()->indexOfProperty("canvas");
    if (canvas >= 0) {
        const QMetaProperty property = root_->metaObject()->property(canvas);
        if (property.hasNotifySignal())
            connect(root_, property.notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfMethod("paintBackground()")));
    }
    paintBackground();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    // Closed by the window manager: hidden the delegate's way, so its state follows.
    if (watched == window_.get() && event->type() == QEvent::Close) {
        event->ignore();
        if (window_->isVisible()) emit focusLost();
        return true;
    }
    return PanelHost::eventFilter(watched, event);
}

PanelWindow::~PanelWindow() {
    delete root_;
}

void PanelWindow::setTranslucent(bool translucent) {
    if (translucent != translucent_) applyTranslucency(translucent);
}

void PanelWindow::applyTranslucency(bool translucent) {
    translucent_ = translucent;
    // The visual is chosen when the native window is made: make it again with the new format.
    if (window_->handle()) window_->destroy();
    QSurfaceFormat format = window_->format();
    format.setAlphaBufferSize(translucent ? 8 : -1);
    window_->setFormat(format);
    if (root_) root_->setProperty("rounded", translucent);
    paintBackground();
}

void PanelWindow::paintBackground() {
    // Behind an opaque page the window is the page's colour, light or dark, never Qt's white.
    QColor colour = Qt::transparent;
    if (!translucent_) {
        colour = root_ ? root_->property("canvas").value<QColor>() : QColor();
        if (!colour.isValid()) colour = Qt::black;
    }
    window_->setColor(colour);
}

bool PanelWindow::visible() const {
    // What the user sees: a panel the desktop minimised ("show the desktop") is not up, so the
    // next click on the icon shows it instead of hiding it.
    return window_->isVisible() && !(window_->windowStates() & Qt::WindowMinimized);
}

void PanelWindow::showAt(QRect frame, bool fadeIn) {
    if (!window_->isVisible()) setTranslucent(compositing_());
    const QSize size(kSize.width(), frame.height() > 0 ? std::min(frame.height(), kSize.height()) : kSize.height());
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
    window_->setGeometry(QRect(frame.topLeft(), size));
    if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(Qt::WindowNoState);
    // Laid out for the new height before the first frame is drawn.
    if (root_) root_->setSize(QSizeF(size));
    // Without a compositor a fade could only start from a bare window: the page shows whole.
    if (fadeIn && translucent_ && root_) {
        root_->setOpacity(0.0);
        fade_->start();
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
    focusFirstControl(window_.get());
}

void PanelWindow::hide() {
    closePopups(window_.get());
    fade_->stop();
    if (root_) root_->setOpacity(1.0);
    window_->hide();
}

}  // namespace marrowfen
