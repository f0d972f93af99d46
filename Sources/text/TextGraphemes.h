#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nuvek {

// Characters as a user perceives them (extended grapheme clusters) and the Unicode tests that
// typed text needs: lower-casing and letters-or-digits. The character break rules are made once
// per instance; an instance is not shared between threads. The per-key calls allocate nothing.
class TextGraphemes {
  public:
    TextGraphemes();
    ~TextGraphemes();
    TextGraphemes(const TextGraphemes&) = delete;
    TextGraphemes& operator=(const TextGraphemes&) = delete;

    // The number of characters of UTF-16 text.
    std::size_t count(std::u16string_view text) const;
    // Whether the text is exactly one character.
    bool isSingleCharacter(std::u16string_view text) const;

    // Unicode lower-casing without a locale, written to `out`: the length, or none when the
    // result does not fit.
    static std::optional<std::size_t> lowercaseInto(std::u16string_view text,
                                                    std::span<char16_t> out);
    // Whether some code point is a letter, a mark or a number (Unicode alphanumerics).
    static bool hasAlphanumeric(std::u16string_view text);
    // UTF-8 text without Unicode white space and line breaks at both ends.
    static std::string trimmedWhitespace(std::string_view text);
    // UTF-8 to UTF-16; a broken sequence becomes U+FFFD.
    static std::u16string utf16(std::string_view text);

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace nuvek
