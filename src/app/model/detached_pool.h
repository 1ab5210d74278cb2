#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace marrowfen {

// Threads for long model work (reading the stored history, decoding a baseline) that quitting
// never waits for: the application drains the global pool as it is destroyed, and a history
// of a million nodes must not hold a quit for its whole decode. Work there touches only its
// own copies and hands its results back through MainThread::post. Never destroyed.
inline QThreadPool& detachedPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

}  // namespace marrowfen
