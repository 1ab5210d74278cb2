/*
 * Works out whether to draw dark and signals when the answer flips. Portal changes, palette
 * changes and a new override all lead to `update`, which decides afresh from the current sources,
 * so it doesn't matter which of them changed.
 */
#include "kit/theme/appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "platform/desktop/color_scheme_portal.h"

namespace quenby {

using marrowfen::Desktop::ColorScheme;
using marrowfen::Desktop::ColorSchemePortal;

Appearance::Appearance(ColorSchemePortal* portal, QObject* parent) : QObject(parent), portal_(portal) {
    if (portal_) connect(portal_, &ColorSchemePortal::changed, this, &Appearance::update);
    // The palette needs a QGuiApplication; without one no filter is installed and `paletteIsDark`
    // gives false.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QCoreApplication::instance()->installEventFilter(this);
    update();
}

void Appearance::setOverride(Override value) {
    override_ = value;
    update();
}

Appearance::Override Appearance::overrideFromText(const QString& text) {
    // Case matters: "Dark" gives no override.
    if (text == QLatin1String("light")) return Override::light;
    if (text == QLatin1String("dark")) return Override::dark;
    return Override::none;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees events for other objects too, hence the test of
    // `watched`.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) update();
    return QObject::eventFilter(watched, event);
}

bool Appearance::paletteIsDark() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Lightness runs from 0 to 255, so 128 splits it in half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Appearance::update() {
    bool dark = false;
    if (override_ != Override::none)
        dark = override_ == Override::dark;
    else if (portal_ && portal_->scheme())
        dark = *portal_->scheme() == ColorScheme::preferDark;
    else
        dark = paletteIsDark();
    // Listeners hear only real changes, so a repeated portal or palette event causes no redraw.
    if (dark == dark_) return;
    dark_ = dark;
    emit darkChanged();
}

}  // namespace quenby
