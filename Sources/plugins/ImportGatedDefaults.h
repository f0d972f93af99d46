#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/UserDefaults.h"

namespace nuvek {

// The model's view of its user defaults while a configuration import may write some of them
// on another thread: between hold() and release(), the model's writes of the held keys wait
// here instead of racing the import (reads see them), and release() then writes or drops them.
// Outside a hold every call passes straight through.
class ImportGatedDefaults final : public UserDefaults {
  public:
    explicit ImportGatedDefaults(std::shared_ptr<UserDefaults> store);

    // The store itself, which the import writes.
    const std::shared_ptr<UserDefaults>& store() const { return store_; }

    void hold(std::function<bool(std::string_view key)> held);
    // Ends the hold: the waiting writes reach the store (`write`) or are dropped.
    void release(bool write);
    bool isHolding() const;

    std::optional<PlistValue> object(std::string_view key) const override;
    void set(std::string_view key, PlistValue value) override;
    void setValues(PlistValue::Dictionary values) override;
    void remove(std::string_view key) override;
    std::optional<Error> lastWriteError() const override { return store_->lastWriteError(); }
    std::optional<Error> loadError() const override { return store_->loadError(); }
    void beginWriteBatch() override { store_->beginWriteBatch(); }
    void endWriteBatch() override { store_->endWriteBatch(); }

  private:
    // True when the key's write was kept back.
    bool keepBack(std::string_view key, std::optional<PlistValue> value);

    const std::shared_ptr<UserDefaults> store_;
    mutable std::mutex mutex_;  // guards held_ and waiting_
    std::function<bool(std::string_view)> held_;
    // A value to set, or none to remove; in the order of the keys, the last write of each.
    std::map<std::string, std::optional<PlistValue>, std::less<>> waiting_;
};

}  // namespace nuvek
