// Turns SIGTERM, SIGINT and SIGHUP into a call on the user-interface thread,
// so that a logout, a kill or Ctrl+C in a terminal runs the program's normal
// shutdown instead of ending it where it stands. The signal handler only
// writes a byte to a pipe; a socket notifier on the other end delivers the
// request through the event loop. One watcher for the process, alive as long
// as the program.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace mirel {

class SignalWatcher final : public QObject {
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // Called on the user-interface thread for each signal that arrived.
    std::function<void(int signal)> onSignal;

    // The signals watched.
    static constexpr int Watched[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Deliver();

    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace mirel
