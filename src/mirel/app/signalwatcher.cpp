/*
 * Routes the watched signals into the event loop: the handler writes each signal number as one
 * byte to a non-blocking pipe, and a notifier on the pipe's read end runs Deliver, which drains it
 * and hands each byte to onSignal.
 */
#include "signalwatcher.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mirel {
namespace {

// The pipe's two ends; the handler may only touch async-signal-safe things.
int wakeFds[2] = {-1, -1};

void OnSignal(int signal)
{
    // The write can change errno; restoring it keeps the interrupted code's errno as it was.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent)
{
    // The pipe is made only once per process and never closed; if pipe2 fails, no handler is
    // installed and the signals keep their default action.
    if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = std::make_unique<QSocketNotifier>(wakeFds[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SignalWatcher::Deliver);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Watched)
        sigaction(signal, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : Watched)
        sigaction(signal, &action, nullptr);
}

void SignalWatcher::Deliver()
{
    unsigned char bytes[64];
    ssize_t got = 0;
    // The read end is non-blocking, so the loop stops once the pipe is empty.
    while ((got = ::read(wakeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (onSignal)
                onSignal(bytes[i]);
        }
    }
}

} // namespace mirel
