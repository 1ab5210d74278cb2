#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace marrowfen::services {

// The notice card's shadow: black at 10 %, blurred 24 pt, 10 pt down, under a 14-pt rounded
// card. The software renderer has no shader effects, and blurring at the card's size would
// cost far more than laying the card out, so the shadow of one small card is made once and
// drawn stretched by its middle. Lay it `margin` outside the card on every side.
class NoticeShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double margin READ margin CONSTANT)
public:
    explicit NoticeShadow(QQuickItem* parent = nullptr);
    static constexpr double margin() { return 48; }
    void paint(QPainter* painter) override;

    // The small card's shadow, made on first use.
    static const QImage& patch();
};

}  // namespace marrowfen::services
