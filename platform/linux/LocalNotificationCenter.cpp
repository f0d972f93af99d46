/*
 * Delivers a notification by copying the matching handlers under the lock and then calling them
 * without it. That lets a handler post, add or remove observers without deadlocking on the
 * registry's mutex. An observer added during a post is not in the copy and first hears the next
 * one.
 */
#include "platform/linux/LocalNotificationCenter.h"

#include <algorithm>

namespace nuvek {

LocalNotificationCenter::LocalNotificationCenter() : registry_(std::make_shared<Registry>()) {}

void LocalNotificationCenter::post(const std::string& name, const UserInfo& userInfo) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Handler>>> matching;
    {
        std::lock_guard lock(registry_->mutex);
        for (const Observer& o : registry_->observers) {
            if (o.name == name) matching.emplace_back(o.id, o.handler);
        }
    }
    const Notification notification{name, userInfo};
    // The copied shared pointer keeps a handler alive while it runs, even if it removes its own
    // observer.
    for (const auto& [id, handler] : matching) {
        // An earlier observer may have removed this one during the post.
        bool stillObserving;
        {
            std::lock_guard lock(registry_->mutex);
            stillObserving = std::any_of(registry_->observers.begin(), registry_->observers.end(),
                                         [id = id](const Observer& o) { return o.id == id; });
        }
        if (stillObserving) (*handler)(notification);
    }
}

ObserverToken LocalNotificationCenter::addObserver(const std::string& name, Handler handler) {
    std::uint64_t id;
    {
        std::lock_guard lock(registry_->mutex);
        id = registry_->nextId++;
        registry_->observers.push_back(
            {id, name, std::make_shared<const Handler>(std::move(handler))});
    }
    // The token holds the registry weakly, so one released after the centre is gone does nothing.
    // Ids only count up, so a token removes its own observer and not a later one with the same
    // name.
    std::weak_ptr<Registry> weakRegistry = registry_;
    return ObserverToken([weakRegistry, id] {
        if (auto registry = weakRegistry.lock()) {
            std::lock_guard lock(registry->mutex);
            std::erase_if(registry->observers, [id](const Observer& o) { return o.id == id; });
        }
    });
}

}  // namespace nuvek
