#pragma once

#include <memory>

#include "app/shell/shell_hosts.h"

class QPropertyAnimation;
class QQuickItem;
class QQuickWindow;

namespace marrowfen {

// The dropdown panel: a frameless tool window that stays on top, 460 x 700, made once and
// only shown and hidden afterwards. It hides when it loses the focus (the delegate decides).
class PanelWindow final : public PanelHost {
    Q_OBJECT
public:
    // Takes ownership of `root`, which may also come later through setRoot.
    explicit PanelWindow(QQuickItem* root = nullptr, QObject* parent = nullptr);
    ~PanelWindow() override;

    // The content: the root view's item, sized to the panel (owned from now on).
    void setRoot(QQuickItem* root);

    bool visible() const override;
    void showAt(QPoint origin, bool fadeIn) override;
    void hide() override;

    QQuickWindow* window() const { return window_.get(); }

private:
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_;
    QPropertyAnimation* fade_;
};

}  // namespace marrowfen
