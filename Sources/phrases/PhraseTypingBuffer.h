#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nuvek {

// The last characters the user typed, lower-cased, at most characterLimit of them: each key
// adds one character of at most unitsPerCharacter UTF-16 units. Fixed storage: typing never
// allocates.
class PhraseTypingBuffer {
  public:
    static constexpr std::size_t characterLimit = 48;
    // A key types at most 8 units, and lower-casing makes a text at most three times as long.
    static constexpr std::size_t unitsPerCharacter = 24;

    std::u16string_view text() const { return {units_.data(), unitCount_}; }
    std::size_t characters() const { return characterCount_; }
    bool empty() const { return characterCount_ == 0; }

    void clear() {
        unitCount_ = 0;
        characterCount_ = 0;
    }
    void removeLast() {
        if (characterCount_ == 0) return;
        unitCount_ -= lengths_[--characterCount_];
    }
    // Adds one character; the oldest goes once there are more than characterLimit. A longer
    // text than unitsPerCharacter is not a character a key types and is refused.
    bool append(std::u16string_view character) {
        if (character.empty() || character.size() > unitsPerCharacter) return false;
        if (characterCount_ == characterLimit) {
            const std::size_t dropped = lengths_[0];
            std::copy(units_.begin() + static_cast<std::ptrdiff_t>(dropped),
                      units_.begin() + static_cast<std::ptrdiff_t>(unitCount_), units_.begin());
            std::copy(lengths_.begin() + 1, lengths_.begin() + characterCount_, lengths_.begin());
            unitCount_ -= dropped;
            --characterCount_;
        }
        std::copy(character.begin(), character.end(),
                  units_.begin() + static_cast<std::ptrdiff_t>(unitCount_));
        unitCount_ += character.size();
        lengths_[characterCount_++] = static_cast<std::uint8_t>(character.size());
        return true;
    }
    // Whether `suffix` is exactly the text of the buffer's last few characters (a suffix that
    // starts inside a character does not count).
    bool endsWithCharacters(std::u16string_view suffix) const {
        if (suffix.empty() || suffix.size() > unitCount_) return false;
        if (!text().ends_with(suffix)) return false;
        std::size_t covered = 0;
        for (std::size_t i = characterCount_; i > 0 && covered < suffix.size(); --i) {
            covered += lengths_[i - 1];
        }
        return covered == suffix.size();
    }

  private:
    std::array<char16_t, characterLimit * unitsPerCharacter> units_{};
    std::array<std::uint8_t, characterLimit> lengths_{};
    std::size_t unitCount_ = 0;
    std::size_t characterCount_ = 0;
};

}  // namespace nuvek
