/*
 * Delivers notifications synchronously to the observers registered under exactly the posted name.
 * Both ways of posting end in postFrom, and both ways of observing store one handler form that
 * also receives the sender. The registry is shared with the removal tokens, which hold it weakly.
 */
#include "platform/sim/SimDistributedNotificationCenter.h"

#include <algorithm>

namespace nuvek {

SimDistributedNotificationCenter::SimDistributedNotificationCenter(pid_t ownProcess)
    : ownProcess_(ownProcess) {}

void SimDistributedNotificationCenter::post(const std::string& name, const UserInfo& userInfo) {
    postFrom(ownProcess_, name, userInfo);
}

void SimDistributedNotificationCenter::postFrom(std::optional<pid_t> sender,
                                                const std::string& name, const UserInfo& userInfo) {
    // Recorded before delivery, even when nobody observes the name, so a post made by a handler
    // lands after the one that caused it.
    posted_.push_back(Posted{Notification{name, userInfo}, sender});
    // Observers added or removed by a delivery take effect from the next post; a removed one is
    // not called again in this one.
    std::vector<Observer> snapshot;
    for (const Observer& observer : registry_->observers) {
        if (observer.name == name) snapshot.push_back(observer);
    }
    // A local copy, because a nested post can grow posted_ and move its elements.
    const Notification notification{name, userInfo};
    // The snapshot shares ownership of each handler, so one that removes itself stays alive until
    // it returns. The lookup goes by id, since several observers may share a name.
    for (const Observer& observer : snapshot) {
        const bool stillThere =
            std::any_of(registry_->observers.begin(), registry_->observers.end(),
                        [&](const Observer& current) { return current.id == observer.id; });
        if (stillThere) (*observer.handler)(notification, sender);
    }
}

ObserverToken SimDistributedNotificationCenter::addObserver(const std::string& name,
                                                            Handler handler) {
    // Wraps the handler to drop the sender, so delivery needs only one kind of call.
    return addObserverWithSender(
        name, [handler = std::move(handler)](const Notification& notification,
                                             std::optional<pid_t>) { handler(notification); });
}

ObserverToken SimDistributedNotificationCenter::addObserverWithSender(const std::string& name,
                                                                      SenderHandler handler) {
    const std::uint64_t id = registry_->nextId++;
    registry_->observers.push_back(
        Observer{id, name, std::make_shared<const SenderHandler>(std::move(handler))});
    std::weak_ptr<Registry> weak = registry_;
    // Ids are not reused, so a token run twice cannot remove a later observer.
    return ObserverToken([weak, id] {
        if (const auto registry = weak.lock()) {
            std::erase_if(registry->observers,
                          [id](const Observer& observer) { return observer.id == id; });
        }
    });
}

int SimDistributedNotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(
        std::count_if(registry_->observers.begin(), registry_->observers.end(),
                      [&](const Observer& observer) { return observer.name == name; }));
}

}  // namespace nuvek
