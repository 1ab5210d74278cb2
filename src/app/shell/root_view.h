#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace marrowfen {

class AppModel;

// The one root view both surfaces show, compiled once in the one engine. Each surface gets its
// own instance, handed the model (and whether it sits in the main window) as initial
// properties. Main thread only.
class RootView {
public:
    RootView(QQmlEngine* engine, const QUrl& source);
    ~RootView();

    // A new root item, owned by the caller (parent it into a window's content item); nothing
    // when the view does not load, with the reason in errorString().
    QQuickItem* create(AppModel* model, bool windowed);
    QString errorString() const;

private:
    std::unique_ptr<QQmlComponent> component_;
};

}  // namespace marrowfen
