#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Pasteboard.h"

namespace nuvek {

// The general pasteboard as a map from type to bytes; plain text is the type plainTextType.
// Counts its changes and clears, and may be told to refuse writes. Thread-safe, so that the
// simulated desktop may read it when it "pastes".
class SimPasteboard final : public Pasteboard {
  public:
    static constexpr std::string_view plainTextType = "text/plain;charset=utf-8";

    std::optional<std::string> string() const override {
        std::lock_guard lock(mutex_);
        const auto it = items_.find(plainTextType);
        if (it == items_.end()) return std::nullopt;
        return it->second;
    }
    void clearContents() override {
        std::lock_guard lock(mutex_);
        items_.clear();
        ++clears_;
        ++changeCount_;
    }
    bool setString(std::string_view text) override {
        std::lock_guard lock(mutex_);
        if (refusesText_) return false;
        items_.insert_or_assign(std::string(plainTextType), std::string(text));
        ++changeCount_;
        return true;
    }
    PasteboardSnapshot snapshot() const override {
        std::lock_guard lock(mutex_);
        return PasteboardSnapshot{items_};
    }
    bool restore(const PasteboardSnapshot& snapshot) override {
        std::lock_guard lock(mutex_);
        if (refusesText_) return false;
        items_ = snapshot.items;
        ++clears_;
        ++changeCount_;
        return true;
    }

    // What the user copies meanwhile (counts as a change like any other): plain text, or none.
    void userCopies(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        items_.clear();
        if (text) items_.emplace(std::string(plainTextType), std::move(*text));
        ++changeCount_;
    }
    // The same with any types (an image, rich text beside plain text, ...).
    void userCopiesItems(std::map<std::string, std::string, std::less<>> items) {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
        ++changeCount_;
    }
    // Writes fail from now on (text and restores alike), as a pasteboard owned by another
    // process may refuse.
    void setRefusesText(bool refuses) {
        std::lock_guard lock(mutex_);
        refusesText_ = refuses;
    }
    std::size_t changeCount() const {
        std::lock_guard lock(mutex_);
        return changeCount_;
    }
    int clears() const {
        std::lock_guard lock(mutex_);
        return clears_;
    }

  private:
    mutable std::mutex mutex_;                               // guards everything below
    std::map<std::string, std::string, std::less<>> items_;  // type to bytes
    std::size_t changeCount_ = 0;
    int clears_ = 0;
    bool refusesText_ = false;
};

}  // namespace nuvek
