#pragma once

#include "platform/Pasteboard.h"

namespace nuvek {

// The desktop clipboard's plain text. Main thread only (after the application object exists).
class QtPasteboard final : public Pasteboard {
  public:
    std::optional<std::string> string() const override;
    void clearContents() override;
    [[nodiscard]] bool setString(std::string_view text) override;
};

}  // namespace nuvek
