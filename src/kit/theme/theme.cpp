/*
 * Supplies colours and fonts to the views from one shared object. `instance` builds the chain of
 * portal, appearance and theme; a colour is looked up by token and resolved for the appearance at
 * the time of the call.
 */
#include "kit/theme/theme.h"

#include <QGuiApplication>
#include <QJSEngine>

#include "platform/desktop/color_scheme_portal.h"

namespace quenby {

Theme::Theme(Appearance* appearance, QObject* parent) : QObject(parent), appearance_(appearance) {
    connect(appearance_, &Appearance::darkChanged, this, &Theme::appearanceChanged);
}

Theme* Theme::instance() {
    // Parented to the application, so it goes before the bus connection does at exit.
    static Theme* theme = [] {
        // The application object must exist before the first call, as it becomes the parent.
        QObject* app = QCoreApplication::instance();
        auto* portal = new marrowfen::Desktop::ColorSchemePortal(QDBusConnection::sessionBus(), app);
        auto* appearance = new Appearance(portal, app);
        appearance->setOverride(Appearance::overrideFromText(qEnvironmentVariable("QUENBY_APPEARANCE")));
        return new Theme(appearance, app);
    }();
    return theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    Theme* theme = instance();
    // Otherwise the QML engine would own the object and could delete it while C++ still uses it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

// The token's value is the row number, so enum and table must keep the same order: `ink` is 5 and
// reads row 5.
QColor Theme::color(Token token) const { return tokenTable[static_cast<size_t>(token)].color.resolve(dark()); }

// 28 design points become 21 Qt points.
QFont Theme::title() const { return font(28, QFont::DemiBold); }

QFont Theme::display(qreal size) const {
    QFont f(QStringLiteral("serif"));
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(pointSize(size));
    f.setWeight(QFont::Normal);
    return f;
}

QFont Theme::font(qreal size, int weight) const {
    QFont f = QGuiApplication::font();
    f.setPointSizeF(pointSize(size));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

}  // namespace quenby
