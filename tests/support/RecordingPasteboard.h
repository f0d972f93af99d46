#pragma once

#include <optional>
#include <string>

#include "platform/Pasteboard.h"

namespace nuvek::test {

// A pasteboard in memory that remembers how often it was cleared.
class RecordingPasteboard final : public Pasteboard {
  public:
    std::optional<std::string> string() const override { return text_; }
    void clearContents() override {
        ++clears_;
        text_.reset();
    }
    bool setString(std::string_view text) override {
        text_ = std::string(text);
        return true;
    }
    int clears() const { return clears_; }

  private:
    std::optional<std::string> text_;
    int clears_ = 0;
};

}  // namespace nuvek::test
