#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// The general pasteboard's plain-text flavour. Main thread only.
class Pasteboard {
  public:
    virtual ~Pasteboard() = default;

    // The plain text on the pasteboard, if it holds any.
    virtual std::optional<std::string> string() const = 0;
    // Empties the pasteboard (every flavour).
    virtual void clearContents() = 0;
    // Puts `text` on the pasteboard as plain text; false when the pasteboard refused.
    [[nodiscard]] virtual bool setString(std::string_view text) = 0;
};

}  // namespace nuvek
