#pragma once

#include <optional>
#include <string>

#include "platform/Pasteboard.h"

namespace nuvek::test {

// A pasteboard in memory that remembers how often it was cleared, and may be told to refuse text.
class RecordingPasteboard final : public Pasteboard {
  public:
    std::optional<std::string> string() const override { return text_; }
    void clearContents() override {
        ++clears_;
        text_.reset();
    }
    bool setString(std::string_view text) override {
        if (refusesText_) return false;
        text_ = std::string(text);
        return true;
    }
    int clears() const { return clears_; }
    void setRefusesText(bool refuses) { refusesText_ = refuses; }

  private:
    std::optional<std::string> text_;
    int clears_ = 0;
    bool refusesText_ = false;
};

}  // namespace nuvek::test
