#pragma once

#include <QPoint>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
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

// Where the main window's frame opens and how large its content is, in logical pixels.
struct MainWindowPlace {
    QPoint frame;  // the frame's top-left corner
    QSize content;

    bool operator==(const MainWindowPlace&) const = default;
};

// How much of a title bar must lie on a screen for the user to grab it.
inline constexpr QSize titleBarGrip{48, 8};

// The main window never extends past the available area of its screen: the content is `content`
// (460 x 700) where the area is tall enough for it and its frame, else as tall as fits, its
// width kept. `saved` is where the user left the frame: its screen is the one that holds the most
// of its title bar, enough to grab (the strip `frame.top()` tall, at least 8), else the nearest; the
// frame moves only as far as it must to lie on that screen. Never placed: centred on the primary
// screen. `screens` are the available areas, the primary first; `frame` the decoration's margins.
MainWindowPlace mainWindowPlace(const std::optional<QPoint>& saved, QSize content, QMargins frame,
                                const std::vector<QRect>& screens);

// The main window: an ordinary decorated window with a fixed 460 x 700 content area (shorter on
// a short screen), made once; closing hides it. Its position is kept in the settings under
// "MarrowfenMainWindow".
class MainWindow final : public WindowHost {
    Q_OBJECT
public:
    static constexpr const char* positionKey = "MarrowfenMainWindow";

    // Takes ownership of `root`, which may also come later through setRoot; `defaults` may be
    // null (nothing is kept).
    MainWindow(QQuickItem* root, std::shared_ptr<Platform::UserDefaults> defaults, QObject* parent = nullptr);

    // The content: the root view's item, sized to the window (owned from now on).
    void setRoot(QQuickItem* root);
    // Makes the content when the window first shows, unless it has one by then.
    void setRootMaker(std::function<QQuickItem*()> make) { makeRoot_ = std::move(make); }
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
    // Sizes and places the window on its screen; `saved` is where its frame should go.
    void fit(const std::optional<QPoint>& saved);

    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_;
    std::function<QQuickItem*()> makeRoot_;
    std::shared_ptr<Platform::UserDefaults> defaults_;
    bool placed_ = false;
    // The decoration's margins the window was last fitted with; the window manager tells them
    // only once the window is up, and then it is fitted again.
    QMargins fittedMargins_;
};

}  // namespace marrowfen
