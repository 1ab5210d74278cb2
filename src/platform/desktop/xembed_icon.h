#pragma once

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace marrowfen::Desktop {

class XEmbedWindow;
class ToolTipWindow;

// An icon in an XEmbed system tray (the freedesktop system tray protocol) on X11, with no
// widget library: a small window the tray embeds, docked whenever a tray takes the
// _NET_SYSTEM_TRAY_S0 selection (looked for every two seconds while none does), again after
// the tray restarts. Qt's xcb platform gives a
// window named "QSystemTrayIconSysWindow" the tray's visual and background and maps it once
// embedded. A left click is `clicked`, a right click `menuRequested`, both at the pointer's
// place on the screen. Main thread only; nothing happens off X11.
class XEmbedIcon final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit XEmbedIcon(QObject* parent = nullptr);
    ~XEmbedIcon() override;

    // Whether a tray holds the selection now, and whether the icon sits in it.
    bool trayPresent() const { return tray_ != 0; }
    bool docked() const { return docked_; }

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    // Where the icon is on the screen, while docked.
    std::optional<QRect> geometry() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void dockedChanged();
    void clicked(QPoint at);
    void menuRequested(QPoint at);

private:
    friend class XEmbedWindow;
    void findTray();
    void dock();
    void undock();
    void hover(bool inside, QPoint at);

    void* connection_ = nullptr;  // xcb_connection_t
    unsigned root_ = 0;
    unsigned selection_ = 0;  // the _NET_SYSTEM_TRAY_S0 atom
    unsigned manager_ = 0;    // the MANAGER atom
    unsigned opcode_ = 0;     // _NET_SYSTEM_TRAY_OPCODE
    unsigned xembed_ = 0;     // _XEMBED
    unsigned xembedInfo_ = 0; // _XEMBED_INFO
    unsigned tray_ = 0;       // the window holding the selection
    bool docked_ = false;
    QIcon icon_;
    QString toolTip_;
    std::unique_ptr<XEmbedWindow> window_;
    std::unique_ptr<ToolTipWindow> tip_;
    QTimer trayPoll_;
};

}  // namespace marrowfen::Desktop
