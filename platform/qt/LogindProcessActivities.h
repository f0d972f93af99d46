#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>

#include "platform/ProcessActivities.h"

namespace nuvek {

// Process activities on Linux: an activity that disables idle system sleep holds a
// systemd-logind inhibitor lock ("idle:sleep", mode "block", the activity's reason) for as long
// as it lasts; the lock is the descriptor logind hands back, released by closing it. The other
// option bits ask nothing of logind (the display is kept awake by PowerAssertions). Without a
// reachable logind, or when it refuses, the activity says so through failure(); the missing bus
// is also written to standard error, once. Main thread only: the call to logind blocks briefly.
class LogindProcessActivities final : public ProcessActivities {
  public:
    static constexpr const char* who = "云杉工坊";

    // `bus` is the system bus in the program; tests point it at a private bus with their own
    // manager under `service`.
    explicit LogindProcessActivities(QDBusConnection bus,
                                     QString service = QStringLiteral("org.freedesktop.login1"));

    std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) override;

  private:
    QDBusConnection bus_;
    QString service_;
    bool reportedMissingBus_ = false;
};

}  // namespace nuvek
