/*
 * Compiles the view's QML in the constructor and makes a fresh item from that component on each
 * create() call.
 */
#include "app/shell/root_view.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>

#include "app/model/app_model.h"

namespace marrowfen {

RootView::RootView(QQmlEngine* engine, const QUrl& source)
    : component_(std::make_unique<QQmlComponent>(engine, source, QQmlComponent::PreferSynchronous)) {}

RootView::~RootView() = default;

QQuickItem* RootView::create(AppModel* model, bool windowed) {
    if (!component_->isReady()) return nullptr;
    // Passed at creation, so the view's bindings already see these values when they first run.
    const QVariantMap initial{{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)},
                              {QStringLiteral("windowed"), windowed}};
    QObject* object = component_->createWithInitialProperties(initial);
    auto* item = qobject_cast<QQuickItem*>(object);
    // The cast is also null for a root that is no QQuickItem; that object is freed here.
    if (!item) delete object;
    return item;
}

QString RootView::errorString() const {
    return component_->errorString();
}

}  // namespace marrowfen
