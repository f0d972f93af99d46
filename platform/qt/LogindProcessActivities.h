#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/ProcessActivities.h"

namespace nuvek {

// Process activities on Linux: an activity that disables idle system sleep holds a
// systemd-logind inhibitor lock ("idle:sleep", mode "block", the activity's reason) for as long
// as it lasts; the lock is the descriptor logind hands back, released by closing it. The other
// option bits ask nothing of logind (the display is kept awake by PowerAssertions). Without a
// reachable logind, or when it refuses, the activity says so through failure(); the missing bus
// is also written to standard error, once. The system bus is connected at the first activity that
// needs it, not at start-up, which has no use for it. Main thread only: the call to logind blocks
// briefly.
class LogindProcessActivities final : public ProcessActivities {
  public:
    static constexpr const char* who = "云杉工坊";

    using BusConnector = std::function<QDBusConnection()>;

    // `connect` gives the system bus in the program; tests point it at a private bus with their
    // own manager under `service`.
    explicit LogindProcessActivities(BusConnector connect,
                                     QString service = QStringLiteral("org.freedesktop.login1"));

    std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) override;

  private:
    BusConnector connect_;
    std::optional<QDBusConnection> bus_;
    QString service_;
    bool reportedMissingBus_ = false;
};

}  // namespace nuvek
