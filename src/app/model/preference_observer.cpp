/*
 * Collapses bursts of preference changes into one queued call: the first signal sets a flag and
 * posts the pass, and later ones return until that call starts.
 */
#include "app/model/preference_observer.h"

#include <QMetaObject>

#include <utility>

#include "app/model/preferences.h"

namespace marrowfen {

PreferenceObserver::PreferenceObserver(Preferences* prefs, std::function<void()> pass, QObject* parent)
    : QObject(parent), pass_(std::move(pass)) {
    connect(prefs, &Preferences::showFreeSpaceInMenuBarChanged, this, &PreferenceObserver::changed);
    connect(prefs, &Preferences::warningThresholdGBChanged, this, &PreferenceObserver::changed);
    connect(prefs, &Preferences::scanIntervalHoursChanged, this, &PreferenceObserver::changed);
    connect(prefs, &Preferences::scopeChanged, this, &PreferenceObserver::changed);
    connect(prefs, &Preferences::presenceChanged, this, &PreferenceObserver::changed);
}

void PreferenceObserver::changed() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass runs, so a setting changed by the pass itself queues another
            // one instead of being lost.
            pending_ = false;
            pass_();
        },
        Qt::QueuedConnection);
}

}  // namespace marrowfen
