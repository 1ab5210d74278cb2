#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace marrowfen::MainThread {

// Runs `work` on the main thread with `target`, only if `target` still exists by then. Safe
// to call from any thread: the guard is made here and only tested on the main thread.
// Nothing happens once the application object is gone (work finishing while the program quits).
template <typename T, typename F>
void post(const QPointer<T>& target, F&& work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [target, work = std::forward<F>(work)]() mutable {
            if (T* object = target.data()) work(*object);
        },
        Qt::QueuedConnection);
}

}  // namespace marrowfen::MainThread
