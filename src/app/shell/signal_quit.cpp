#include "app/shell/signal_quit.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marrowfen {
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work: one byte, the signal's number.
void onSignal(int signal) {
    const char c = char(signal);
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// One byte from the pipe; 0 (the owner is done) also when the pipe fails.
int readByte() {
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(signalPipe[0], &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

void watch(QCoreApplication* app, std::chrono::milliseconds grace) {
    const int first = readByte();
    if (first == 0) return;
    // exit, not quit, which a window that only hides on close would refuse.
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    pollfd ready{signalPipe[0], POLLIN, 0};
    int r = 0;
    do {
        r = ::poll(&ready, 1, int(grace.count()));
    } while (r < 0 && errno == EINTR);
    // Done in time: the owner's byte. Anything else (the time is up, a second signal) ends it now.
    if (r == 1 && readByte() == 0) return;
    static const char line[] = "Marrowfen: did not quit in time, ending now.\n";
    [[maybe_unused]] auto n = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(128 + first);
}

}  // namespace

SignalQuit::SignalQuit(QCoreApplication& app, std::chrono::milliseconds grace) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    armed_ = true;
    watcher_ = std::thread(watch, &app, grace);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

SignalQuit::~SignalQuit() {
    if (!armed_) return;
    // The defaults again first, so a signal from here on ends the process as usual.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    const char done = 0;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &done, 1);
    watcher_.join();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace marrowfen
