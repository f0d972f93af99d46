#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/NotificationCenter.h"

namespace nuvek {

// The notification centre shared by the user's processes. Besides the plain observation, an
// observer can learn which process sent each notification, so that a receiver can accept
// notifications from one known process only.
class DistributedNotificationCenter : public NotificationCenter {
  public:
    // Each notification with the process that sent it; none when that can no longer be told
    // (the sender has gone, or the centre does not know).
    using SenderHandler = std::function<void(const Notification&, std::optional<pid_t> sender)>;

    [[nodiscard]] virtual ObserverToken addObserverWithSender(const std::string& name,
                                                              SenderHandler handler) = 0;
};

}  // namespace nuvek
