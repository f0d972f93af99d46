#pragma once

#include <sys/types.h>

#include <QDBusConnection>

#include <optional>
#include <string_view>

namespace nuvek {

// The running instance's name on the user's session bus ("cn.vorn.nuvek.hotkeys"): how a
// starting copy finds a running application with the same identifier in the same login. The
// name goes with the connection, so a crashed instance leaves nothing behind.
class SessionBusInstance {
  public:
    static constexpr std::string_view serviceName = "cn.vorn.nuvek.hotkeys";

    explicit SessionBusInstance(QDBusConnection bus);

    // The process that owns the name, when it is not `self`; none without a bus or an owner.
    std::optional<pid_t> otherInstance(pid_t self) const;
    // Takes the name for this process; false without a bus or while another process has it.
    [[nodiscard]] bool claim();

  private:
    QDBusConnection bus_;
};

}  // namespace nuvek
