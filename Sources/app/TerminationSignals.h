#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace nuvek {

// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl-C, a closed terminal) into an orderly quit on
// the event loop, so that the teardown runs. One per process.
class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(std::function<void()> quit);
    ~TerminationSignals() override;

  private:
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Runs the application's event loop and, when it ends, drops the calls that never ran while
// everything they hold still lives. Such a call may hold the last reference to the main queue:
// a program keeps its main queue alive past the application object, whose destruction would
// otherwise destroy the queue's object while Qt holds the lock that destroying it takes.
int runEventLoop();

}  // namespace nuvek
