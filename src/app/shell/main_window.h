#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

#include "app/shell/shell_hosts.h"

class QQuickItem;
class QQuickWindow;

namespace marrowfen {

namespace Platform {
class UserDefaults;
}

// Where the main window opens: where the user left it when that place still lies wholly on
// one of the screens (available areas, the primary first), else centred on the primary screen.
QPoint mainWindowPosition(const std::optional<QPoint>& saved, QSize size, const std::vector<QRect>& screens);

// The main window: an ordinary decorated window with a fixed 460 x 700 content area, made once;
// closing hides it. Its position is kept in the settings under "MarrowfenMainWindow".
class MainWindow final : public WindowHost {
    Q_OBJECT
public:
    static constexpr const char* positionKey = "MarrowfenMainWindow";

    // Takes ownership of `root`, which may also come later through setRoot; `defaults` may be
    // null (nothing is kept).
    MainWindow(QQuickItem* root, std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent = nullptr);

    // The content: the root view's item, sized to the window (owned from now on).
    void setRoot(QQuickItem* root);
    ~MainWindow() override;

    bool visible() const override;
    void present() override;
    void hide() override;
    void close() override;
    void minimize() override;

    QQuickWindow* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void savePosition();

    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_;
    std::shared_ptr<Platform::UserDefaults> defaults_;
    bool placed_ = false;
};

}  // namespace marrowfen
