#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// Everything the pasteboard held at one moment: each type (a MIME type here, a uniform type
// identifier on macOS) with its bytes. Taken before the program pastes a text of its own, so that
// an image or rich text copied by the user comes back afterwards.
struct PasteboardSnapshot {
    std::map<std::string, std::string, std::less<>> items;

    bool empty() const { return items.empty(); }
    bool operator==(const PasteboardSnapshot&) const = default;
};

// The general pasteboard. Main thread only.
class Pasteboard {
  public:
    virtual ~Pasteboard() = default;

    // The plain text on the pasteboard, if it holds any.
    virtual std::optional<std::string> string() const = 0;
    // Empties the pasteboard (every flavour).
    virtual void clearContents() = 0;
    // Puts `text` on the pasteboard as plain text; false when the pasteboard refused.
    [[nodiscard]] virtual bool setString(std::string_view text) = 0;

    // Every type with its bytes.
    virtual PasteboardSnapshot snapshot() const = 0;
    // Replaces the whole content by the snapshot's types (an empty snapshot empties it); false
    // when the pasteboard refused.
    [[nodiscard]] virtual bool restore(const PasteboardSnapshot& snapshot) = 0;
};

}  // namespace nuvek
