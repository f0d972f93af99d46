#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Pasteboard.h"

namespace nuvek {

// The general pasteboard as one optional plain text. Counts its changes, and may be told to
// refuse text. Thread-safe, so that the simulated desktop may read it when it "pastes".
class SimPasteboard final : public Pasteboard {
  public:
    std::optional<std::string> string() const override {
        std::lock_guard lock(mutex_);
        return text_;
    }
    void clearContents() override {
        std::lock_guard lock(mutex_);
        text_.reset();
        ++changeCount_;
    }
    bool setString(std::string_view text) override {
        std::lock_guard lock(mutex_);
        if (refusesText_) return false;
        text_ = std::string(text);
        ++changeCount_;
        return true;
    }

    // What the user copies meanwhile (counts as a change like any other).
    void userCopies(std::optional<std::string> text) {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
        ++changeCount_;
    }
    void setRefusesText(bool refuses) {
        std::lock_guard lock(mutex_);
        refusesText_ = refuses;
    }
    std::size_t changeCount() const {
        std::lock_guard lock(mutex_);
        return changeCount_;
    }

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::optional<std::string> text_;
    std::size_t changeCount_ = 0;
    bool refusesText_ = false;
};

}  // namespace nuvek
