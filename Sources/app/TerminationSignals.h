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

}  // namespace nuvek
