/*
 * Sits between the model and the real store, and decides for each write whether it waits or
 * passes. Every write goes through keepBack, which files it in a map under the mutex while a hold
 * covers its key; reads look in that map first, and release empties it into the store or throws it
 * away.
 */
#include "plugins/ImportGatedDefaults.h"

namespace nuvek {

ImportGatedDefaults::ImportGatedDefaults(std::shared_ptr<UserDefaults> store)
    : store_(std::move(store)) {}

void ImportGatedDefaults::hold(std::function<bool(std::string_view)> held) {
    std::lock_guard lock(mutex_);
    held_ = std::move(held);
}

bool ImportGatedDefaults::isHolding() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(held_);
}

void ImportGatedDefaults::release(bool write) {
    std::map<std::string, std::optional<PlistValue>, std::less<>> waiting;
    {
        std::lock_guard lock(mutex_);
        // Predicate and waiting writes go under one lock, so no write can be kept back after the
        // map was taken.
        held_ = {};
        waiting.swap(waiting_);
    }
    if (!write) return;
    PlistValue::Dictionary sets;
    for (auto& [key, value] : waiting) {
        if (value) {
            sets.emplace(key, std::move(*value));
        } else {
            store_->remove(key);
        }
    }
    if (!sets.empty()) store_->setValues(std::move(sets));
}

bool ImportGatedDefaults::keepBack(std::string_view key, std::optional<PlistValue> value) {
    // The predicate runs with the non-recursive mutex locked, so it must not call back into this
    // object.
    std::lock_guard lock(mutex_);
    if (!held_ || !held_(key)) return false;
    waiting_.insert_or_assign(std::string(key), std::move(value));
    return true;
}

std::optional<PlistValue> ImportGatedDefaults::object(std::string_view key) const {
    {
        std::lock_guard lock(mutex_);
        // A waiting removal is an entry holding nullopt: it is returned as "no value" and does not
        // fall through to the old value in the store.
        if (auto found = waiting_.find(key); found != waiting_.end()) return found->second;
    }
    return store_->object(key);
}

void ImportGatedDefaults::set(std::string_view key, PlistValue value) {
    if (!keepBack(key, value)) store_->set(key, std::move(value));
}

void ImportGatedDefaults::setValues(PlistValue::Dictionary values) {
    PlistValue::Dictionary passing;
    for (auto& [key, value] : values) {
        if (!keepBack(key, value)) passing.emplace(key, std::move(value));
    }
    if (!passing.empty()) store_->setValues(std::move(passing));
}

void ImportGatedDefaults::remove(std::string_view key) {
    if (!keepBack(key, std::nullopt)) store_->remove(key);
}

}  // namespace nuvek
