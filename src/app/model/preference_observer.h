#pragma once

#include <QObject>

#include <functional>

namespace marrowfen {

class Preferences;

// Watches the five settings the model and the shell react to (the free-space figure, the warning
// threshold, the scan interval, the scope, the presence; not hasStarted) and runs `pass` once
// per event-loop turn in which any of them changed, after the change, so the pass reads the
// new values. Connected once; nothing is re-armed per pass. Main thread only.
class PreferenceObserver final : public QObject {
    Q_OBJECT
public:
    PreferenceObserver(Preferences* prefs, std::function<void()> pass, QObject* parent = nullptr);

private:
    void changed();

    std::function<void()> pass_;
    bool pending_ = false;
};

}  // namespace marrowfen
