#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/theme/appearance.h"
#include "kit/theme/dynamic_color.h"

class QQmlEngine;
class QJSEngine;

namespace quenby {

// The kit's colour tokens, in declaration order.
enum class Token {
    chrome, canvas, card, well, border, ink, secondary, tertiary, hover, selected, button,
    lavender, lavenderBorder, lavenderInk, amber, amberSoft, amberInk, teal, tealSoft, critical,
    criticalSoft,
};

struct TokenValues {
    std::string_view name;
    DynamicColor color;
};

inline constexpr std::array<TokenValues, 21> tokenTable = {{
    {"chrome", {0xF2F0EB, 0x161514}},
    {"canvas", {0xFAF9F6, 0x1C1B1A}},
    {"card", {0xFFFFFF, 0x252321}},
    {"well", {0xF4F2EE, 0x22201E}},
    {"border", {0xE8E5DF, 0x363330}},
    {"ink", {0x1B1A19, 0xF3F1EC}},
    {"secondary", {0x6F6A63, 0xA29D96}},
    {"tertiary", {0xA6A098, 0x6F6A64}},
    {"hover", {0xF1EFEA, 0x2E2C29}},
    {"selected", {0xE9E6E0, 0x302E2B}},
    {"button", {0xEDEAE4, 0x34312E}},
    {"lavender", {0xF5EEFC, 0x2A2433}},
    {"lavenderBorder", {0xE6D8F7, 0x3D3349}},
    {"lavenderInk", {0x7B5BC4, 0xC9B6F2}},
    {"amber", {0xF2A65A, 0xE89A4C}},
    {"amberSoft", {0xFCEBD7, 0x3A2C1E}},
    {"amberInk", {0x8A4B12, 0xF2B877}},
    {"teal", {0x2F5D5A, 0x6FB3AC}},
    {"tealSoft", {0xE3F0EE, 0x1F2D2B}},
    {"critical", {0xC93C3C, 0xF07070}},
    {"criticalSoft", {0xFBEAEA, 0x3A2222}},
}};
static_assert(tokenTable[static_cast<size_t>(Token::criticalSoft)].name == "criticalSoft");

// A size in points of the design (one logical pixel each) as a Qt point size: exact at 96 dpi
// and following the user's font scaling elsewhere.
constexpr qreal pointSize(qreal designPoints) { return designPoints * 0.75; }

// The colour and type vocabulary every view draws with: `Theme.ink` and its 20 siblings,
// each resolved for the current appearance. One instance serves the whole process; an
// appearance switch re-notifies every token at once, so bound items recolour without reload.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor chrome READ chrome NOTIFY appearanceChanged)
    Q_PROPERTY(QColor canvas READ canvas NOTIFY appearanceChanged)
    Q_PROPERTY(QColor card READ card NOTIFY appearanceChanged)
    Q_PROPERTY(QColor well READ well NOTIFY appearanceChanged)
    Q_PROPERTY(QColor border READ border NOTIFY appearanceChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selected READ selected NOTIFY appearanceChanged)
    Q_PROPERTY(QColor button READ button NOTIFY appearanceChanged)
    Q_PROPERTY(QColor lavender READ lavender NOTIFY appearanceChanged)
    Q_PROPERTY(QColor lavenderBorder READ lavenderBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor lavenderInk READ lavenderInk NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amber READ amber NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amberSoft READ amberSoft NOTIFY appearanceChanged)
    Q_PROPERTY(QColor amberInk READ amberInk NOTIFY appearanceChanged)
    Q_PROPERTY(QColor teal READ teal NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tealSoft READ tealSoft NOTIFY appearanceChanged)
    Q_PROPERTY(QColor critical READ critical NOTIFY appearanceChanged)
    Q_PROPERTY(QColor criticalSoft READ criticalSoft NOTIFY appearanceChanged)

    // The system font at 28 pt, semibold.
    Q_PROPERTY(QFont title READ title CONSTANT)

public:
    // `appearance` must outlive the theme.
    explicit Theme(Appearance* appearance, QObject* parent = nullptr);

    // The process's theme, made on first use (main thread): it follows the desktop portal on
    // the session bus and the palette, with QUENBY_APPEARANCE=light|dark as an override.
    static Theme* instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    Appearance* appearance() const { return appearance_; }
    bool dark() const { return appearance_->dark(); }
    QColor color(Token token) const;
    QColor resolve(DynamicColor color) const { return color.resolve(dark()); }

    QColor chrome() const { return color(Token::chrome); }
    QColor canvas() const { return color(Token::canvas); }
    QColor card() const { return color(Token::card); }
    QColor well() const { return color(Token::well); }
    QColor border() const { return color(Token::border); }
    QColor ink() const { return color(Token::ink); }
    QColor secondary() const { return color(Token::secondary); }
    QColor tertiary() const { return color(Token::tertiary); }
    QColor hover() const { return color(Token::hover); }
    QColor selected() const { return color(Token::selected); }
    QColor button() const { return color(Token::button); }
    QColor lavender() const { return color(Token::lavender); }
    QColor lavenderBorder() const { return color(Token::lavenderBorder); }
    QColor lavenderInk() const { return color(Token::lavenderInk); }
    QColor amber() const { return color(Token::amber); }
    QColor amberSoft() const { return color(Token::amberSoft); }
    QColor amberInk() const { return color(Token::amberInk); }
    QColor teal() const { return color(Token::teal); }
    QColor tealSoft() const { return color(Token::tealSoft); }
    QColor critical() const { return color(Token::critical); }
    QColor criticalSoft() const { return color(Token::criticalSoft); }

    QFont title() const;

    // The serif design at `size` points, regular weight.
    Q_INVOKABLE QFont display(qreal size) const;

    // The system font at `size` points and `weight` (QML's Font.Medium and so on). Every text
    // of the views is set through this or `display`.
    Q_INVOKABLE QFont font(qreal size, int weight = QFont::Normal) const;

    // The fixed colour of a 0xRRGGBB value, the same in both appearances.
    Q_INVOKABLE QColor hex(quint32 value) const { return hexColor(value); }

signals:
    void appearanceChanged();

private:
    Appearance* appearance_;
};

}  // namespace quenby
