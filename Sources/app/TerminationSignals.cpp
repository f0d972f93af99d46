/*
 * Carries termination signals from the handler to the Qt event loop through a pipe. The handler
 * writes one byte, the notifier sees the read end become readable, and the quit function then runs
 * as ordinary code on the event loop. The pipe is process-wide because a signal handler gets no
 * object to work on.
 */
#include "app/TerminationSignals.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace nuvek {

namespace {

// The write end of the pipe the handler signals through (a handler may only write).
int signalPipe[2] = {-1, -1};

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

extern "C" void forwardSignal(int) {
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    // Non-blocking ends let the drain loop stop at an empty pipe and keep the handler from waiting
    // on a full one. Without a pipe no handler is installed, so the signals keep their former
    // effect.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (::read(signalPipe[0], drained, sizeof drained) > 0) {
        }
        quit_();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals) ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default actions return before the pipe closes, so no handler is left to write to a
    // closed descriptor.
    for (const int number : handledSignals) ::sigaction(number, &action, nullptr);
    notifier_.reset();
    for (int& end : signalPipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

int runEventLoop() {
    const int code = QCoreApplication::exec();
    QCoreApplication::removePostedEvents(nullptr);
    return code;
}

}  // namespace nuvek
