#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace marrowfen::Desktop {

// The desktop's light or dark preference as the XDG desktop portal states it
// (org.freedesktop.appearance color-scheme).
enum class ColorScheme { noPreference = 0, preferDark = 1, preferLight = 2 };

// The portal's color-scheme setting: read once at construction and followed through the
// Settings interface's SettingChanged signal, taken only from the portal's own name.
// Main thread only.
class ColorSchemePortal : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.Settings";
    static constexpr const char* settingNamespace = "org.freedesktop.appearance";
    static constexpr const char* settingKey = "color-scheme";

    explicit ColorSchemePortal(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // The last answer; nothing while no portal has answered (no bus, no portal, the key
    // unknown to it, or a value outside the three the portal defines).
    std::optional<ColorScheme> scheme() const { return scheme_; }

    // True once the first read has answered or failed.
    bool settled() const { return settled_; }

    // The scheme for a portal value (already unwrapped from its variants); nothing for a
    // value of another type or outside 0...2.
    static std::optional<ColorScheme> parse(const QVariant& value);

signals:
    // `scheme()` or `settled()` changed.
    void changed();

private slots:
    void settingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus_;
    std::optional<ColorScheme> scheme_;
    bool settled_ = false;
};

}  // namespace marrowfen::Desktop
