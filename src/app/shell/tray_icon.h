#pragma once

#include <QIcon>

#include <memory>
#include <optional>

#include "app/shell/shell_hosts.h"

class QMenu;
class QSystemTrayIcon;

namespace marrowfen {

// The tray icon drawn for a state, at the sizes trays ask for.
QIcon statusIcon(const StatusItemState& state);

// The tray icon through QSystemTrayIcon: a StatusNotifierItem where a watcher with a host runs
// when the first icon is made (GNOME with its extension, KDE, XFCE), an XEmbed icon otherwise;
// Qt keeps that choice for the life of the process. Its context menu holds "Settings…",
// "About Marrowfen" and "Quit Marrowfen"; a click is `activated`.
class TrayIcon final : public TrayHost {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    bool available() const override;
    bool installed() const override;
    void install() override;
    void remove() override;
    void show(const StatusItemState& state) override;
    std::optional<QRect> iconGeometry() const override;

private:
    void make();

    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::optional<StatusItemState> state_;
};

}  // namespace marrowfen
