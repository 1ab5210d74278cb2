#pragma once

#include <chrono>
#include <thread>

class QCoreApplication;

namespace marrowfen {

// Ctrl+C and SIGTERM quit the program from its event loop, so everything is torn down in order.
// The signals are read on a thread of their own, not by the loop: a loop that is busy gets its
// quit as soon as it turns again, and if the quit and the teardown have not ended within
// `grace` (or a second signal comes) the process ends at once with 128 + the signal's number.
// One per process, made after the application object and gone after everything else.
class SignalQuit {
public:
    explicit SignalQuit(QCoreApplication& app, std::chrono::milliseconds grace = std::chrono::seconds(5));
    ~SignalQuit();
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

private:
    std::thread watcher_;
    bool armed_ = false;
};

}  // namespace marrowfen
