#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace marrowfen::MainThread {

// Runs `work` on the main thread with `target`, only if `target` still exists by then. Safe
// to call from any thread: the guard is made here and only tested on the main thread.
template <typename T, typename F>
void post(const QPointer<T>& target, F&& work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, work = std::forward<F>(work)]() mutable {
            if (T* object = target.data()) work(*object);
        },
        Qt::QueuedConnection);
}

}  // namespace marrowfen::MainThread
