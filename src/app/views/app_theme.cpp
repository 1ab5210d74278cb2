/*
 * Passes on the kit theme's change signal, so QML bindings read the colours again.
 */
#include "app/views/app_theme.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace marrowfen {

AppTheme::AppTheme(quenby::Theme* theme, QObject* parent) : QObject(parent), theme_(theme) {
    connect(theme_, &quenby::Theme::appearanceChanged, this, &AppTheme::appearanceChanged);
}

AppTheme* AppTheme::instance() {
    static AppTheme* theme = new AppTheme(quenby::Theme::instance(), QCoreApplication::instance());
    return theme;
}

AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) {
    AppTheme* theme = instance();
    // Keeps the QML engine from deleting the shared instance, which C++ code can still reach
    // through instance().
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

}  // namespace marrowfen
