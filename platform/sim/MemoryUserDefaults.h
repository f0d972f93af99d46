/*
 * Keeps values by key in a map under a mutex; reads copy the value out while the lock is held, and
 * nothing reaches a disk, so no write error is ever reported.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/UserDefaults.h"

namespace nuvek {

// A user-defaults domain that lives only in memory.
class MemoryUserDefaults final : public UserDefaults {
  public:
    std::optional<PlistValue> object(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void set(std::string_view key, PlistValue value) override {
        std::lock_guard lock(mutex_);
        values_[std::string(key)] = std::move(value);
    }
    void remove(std::string_view key) override {
        std::lock_guard lock(mutex_);
        if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    }
    std::optional<Error> lastWriteError() const override { return std::nullopt; }

  private:
    mutable std::mutex mutex_;  // guards values_
    // The transparent comparator lets find() take a string_view without building a std::string,
    // which object() and remove() rely on.
    std::map<std::string, PlistValue, std::less<>> values_;
};

}  // namespace nuvek
