#pragma once

#include <QIcon>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

#include "app/shell/shell_hosts.h"

namespace marrowfen {

namespace Desktop {
class PopupMenu;
class StatusNotifierItem;
class XEmbedIcon;
}  // namespace Desktop

// The tray icon drawn for a state, at the sizes trays ask for: as one icon, and as one image
// per pixel size.
QIcon statusIcon(const TrayIconState& state);
std::vector<QImage> statusImages(const TrayIconState& state);

// The tray icon in whichever protocol the desktop speaks now: the program's own
// StatusNotifierItem whenever a StatusNotifierWatcher is on the session bus (GNOME with its
// extension, KDE, XFCE, at start or later), else an XEmbed icon, which docks whenever an XEmbed
// tray is up. Its menu holds "Settings…", "About Marrowfen" and "Quit Marrowfen"; a click is
// `activated`.
class TrayIcon final : public TrayHost {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    bool available() const override;
    bool installed() const override;
    void install() override;
    void remove() override;
    void show(const TrayIconState& state) override;
    std::optional<QRect> iconGeometry() const override;

    // The status item, while installed (tests read its bus name).
    const Desktop::StatusNotifierItem* statusItem() const { return item_.get(); }

private:
    void useProtocol();
    void makeXEmbed();
    void popUpMenu(QPoint at);
    void menuChosen(int id);
    void checkAvailable();

    bool installed_ = false;
    bool wasAvailable_ = false;
    std::unique_ptr<Desktop::StatusNotifierItem> item_;
    std::optional<QPoint> clickedAt_;
    std::unique_ptr<Desktop::XEmbedIcon> xembed_;
    std::unique_ptr<Desktop::PopupMenu> menu_;
    std::optional<TrayIconState> state_;
};

}  // namespace marrowfen
