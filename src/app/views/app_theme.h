#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "kit/theme/theme.h"

class QQmlEngine;
class QJSEngine;

namespace marrowfen {

// The app's four colours beside the kit's tokens, following the same appearance.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The unfilled track of the usage and progress bars.
    Q_PROPERTY(QColor track READ track NOTIFY appearanceChanged)
    // Fill and outline of the low-space box and the old-backup and Trash cards.
    Q_PROPERTY(QColor warningFill READ warningFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor warningBorder READ warningBorder NOTIFY appearanceChanged)
    // Warning ink.
    Q_PROPERTY(QColor warning READ warning NOTIFY appearanceChanged)

public:
    static constexpr quenby::DynamicColor trackColor{0xECE9E3, 0x34312E};
    static constexpr quenby::DynamicColor warningFillColor{0xFFF2E8, 0x33241A};
    static constexpr quenby::DynamicColor warningBorderColor{0xFAD9C1, 0x5A3720};
    static constexpr quenby::DynamicColor warningColor{0xE8641C, 0xFF8A45};

    // `theme` must outlive this object.
    explicit AppTheme(quenby::Theme* theme, QObject* parent = nullptr);

    // The process's instance, over `quenby::Theme::instance()`.
    static AppTheme* instance();
    static AppTheme* create(QQmlEngine*, QJSEngine*);

    QColor track() const { return theme_->resolve(trackColor); }
    QColor warningFill() const { return theme_->resolve(warningFillColor); }
    QColor warningBorder() const { return theme_->resolve(warningBorderColor); }
    QColor warning() const { return theme_->resolve(warningColor); }

signals:
    void appearanceChanged();

private:
    quenby::Theme* theme_;
};

}  // namespace marrowfen
