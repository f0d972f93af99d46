#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DistributedNotificationCenter.h"

namespace nuvek {

// The user's shared centre in memory: delivery is synchronous, values keep their types, and each
// post names the process it comes from (this process for post()). Records every post. Main
// thread only; an observer may add or remove observers while it runs.
class SimDistributedNotificationCenter final : public DistributedNotificationCenter {
  public:
    struct Posted {
        Notification notification;
        std::optional<pid_t> sender;
    };

    explicit SimDistributedNotificationCenter(pid_t ownProcess = 4242);

    void post(const std::string& name, const UserInfo& userInfo = {}) override;
    // A post from another process; none: a sender the centre can no longer name.
    void postFrom(std::optional<pid_t> sender, const std::string& name,
                  const UserInfo& userInfo = {});
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler) override;
    [[nodiscard]] ObserverToken addObserverWithSender(const std::string& name,
                                                      SenderHandler handler) override;

    int observerCount(const std::string& name) const;
    const std::vector<Posted>& posted() const { return posted_; }

  private:
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<const SenderHandler> handler;
    };
    struct Registry {
        std::vector<Observer> observers;
        std::uint64_t nextId = 1;
    };

    const pid_t ownProcess_;
    std::vector<Posted> posted_;
    // Shared with the tokens, so a token may outlive the centre.
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace nuvek
