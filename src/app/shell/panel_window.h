#pragma once

#include <functional>
#include <memory>

#include "app/shell/shell_hosts.h"

class QPropertyAnimation;
class QQuickItem;
class QQuickWindow;

namespace marrowfen {

// The dropdown panel: a frameless tool window that stays on top, 460 wide and at most 700 tall,
// made once and only shown and hidden afterwards. It hides when it loses the focus (the
// delegate decides). Where the desktop composites, the window is transparent outside the
// page's rounded corners and the page fades in; elsewhere the window is the page's own colour
// and the square page shows whole at once, so no frame ever shows the window's own background.
class PanelWindow final : public PanelHost {
    Q_OBJECT
public:
    // Takes ownership of `root`, which may also come later through setRoot. `compositing` tells
    // whether the desktop composites right now (compositingActive when empty); asked as the
    // panel is made and each time it shows from hidden.
    explicit PanelWindow(QQuickItem* root = nullptr, std::function<bool()> compositing = {}, QObject* parent = nullptr);
    ~PanelWindow() override;

    // The content: the root view's item, sized to the panel (owned from now on). Its `rounded`
    // property is set to whether the window is transparent; its `canvas` colour, when it has
    // one, paints the window behind an opaque page.
    void setRoot(QQuickItem* root);

    bool visible() const override;
    void showAt(QRect frame, bool fadeIn) override;
    void hide() override;

    // Whether the window has an alpha channel and shows the desktop outside the rounded page.
    bool translucent() const { return translucent_; }
    QQuickWindow* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void paintBackground();

private:
    void setTranslucent(bool translucent);
    void applyTranslucency(bool translucent);

    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_;
    QPropertyAnimation* fade_;
    std::function<bool()> compositing_;
    bool translucent_ = false;
};

}  // namespace marrowfen
