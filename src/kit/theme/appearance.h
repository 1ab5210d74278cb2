#pragma once

#include <QObject>

#include <optional>

namespace marrowfen::Desktop {
class ColorSchemePortal;
}

namespace quenby {

// Whether views draw in the dark appearance. In order: the override (tests and the gallery),
// the desktop portal's color-scheme (dark only for "prefer dark"), and with no portal answer
// the application palette (a dark window colour means dark). Main thread only.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Override { none, light, dark };

    // `portal` may be null (palette only); it must outlive this object.
    explicit Appearance(marrowfen::Desktop::ColorSchemePortal* portal, QObject* parent = nullptr);

    bool dark() const { return dark_; }

    void setOverride(Override value);
    Override currentOverride() const { return override_; }

    // "light" or "dark" give that override, anything else none (QUENBY_APPEARANCE).
    static Override overrideFromText(const QString& text);

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    bool paletteIsDark() const;

    marrowfen::Desktop::ColorSchemePortal* portal_;
    Override override_ = Override::none;
    bool dark_ = false;
};

}  // namespace quenby
