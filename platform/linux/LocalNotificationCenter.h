#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/NotificationCenter.h"

namespace nuvek {

// The in-process notification centre. Observers run synchronously on the posting thread, in
// the order they were added; an observer may add or remove observers while it runs.
class LocalNotificationCenter final : public NotificationCenter {
  public:
    LocalNotificationCenter();

    void post(const std::string& name, const UserInfo& userInfo = {}) override;
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler) override;

  private:
    struct Observer {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<const Handler> handler;
    };
    struct Registry {
        std::mutex mutex;  // guards observers and nextId
        std::vector<Observer> observers;
        std::uint64_t nextId = 1;
    };
    // Shared with the tokens, so a token may outlive the centre.
    std::shared_ptr<Registry> registry_;
};

}  // namespace nuvek
