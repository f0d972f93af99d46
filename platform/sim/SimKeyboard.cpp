/*
 * Turns key presses and text into input events and sends them through the taps to the desktop.
 * type() decodes UTF-8 one code point at a time and builds a key-down for press(), which adds the
 * key-up; both go through post(), where a tap can stop them. listenTo() sends a poster's events
 * along the same route.
 */
#include "platform/sim/SimKeyboard.h"

#include <array>
#include <string>

namespace nuvek {

namespace {

// A key whose character the layout table does not know (the ISO section key).
constexpr std::int64_t kNeutralKeyCode = 10;

// The next code point of UTF-8 `text` from `at`, which moves past it; U+FFFD for a broken one.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    // The caller must ensure that at is inside the text; at least one byte is consumed, so the
    // loop in type() ends even on broken input.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'\uFFFD';
    // The mask drops the length bits of the lead byte. For C3 A9, extra is 1, the lead gives 3,
    // and the loop makes (3 << 6) | 0x29 = U+00E9.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size()) return U'\uFFFD';
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return c;
}

std::u16string utf16(char32_t c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which gives D83D and DE00.
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

}  // namespace

std::optional<std::int64_t> SimKeyboard::keyCodeFor(char32_t c) {
    // Letters a to z, then digits 0 to 9 (macOS virtual key codes, US layout).
    static constexpr std::array<std::int64_t, 26> letters{0,  11, 8,  2,  14, 3,  5,  4,  34,
                                                          38, 40, 37, 46, 45, 31, 35, 12, 15,
                                                          1,  17, 32, 9,  13, 7,  16, 6};
    static constexpr std::array<std::int64_t, 10> digits{29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    if (c >= U'a' && c <= U'z') return letters[c - U'a'];
    if (c >= U'A' && c <= U'Z') return letters[c - U'A'];
    if (c >= U'0' && c <= U'9') return digits[c - U'0'];
    if (c == U' ') return 49;
    if (c == U'\n') return 36;
    if (c == U'\t') return 48;
    return std::nullopt;
}

bool SimKeyboard::post(const InputEvent& event) {
    if (!taps_->post(event)) return false;
    desktop_->handleKeyEvent(event);
    return true;
}

bool SimKeyboard::press(const InputEvent& keyDown) {
    const bool reached = post(keyDown);
    InputEvent up = InputEvent::keyboard(EventType::keyUp, keyDown.keyCode, keyDown.flags);
    // The key-up is sent even when a tap stopped the key-down, and its own fate does not change
    // the result.
    static_cast<void>(post(up));
    return reached;
}

void SimKeyboard::type(std::string_view text, std::uint64_t extraFlags) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t c = nextCodePoint(text, at);
        const bool capital = c >= U'A' && c <= U'Z';
        const std::uint64_t flags = extraFlags | (capital ? shiftFlag : 0);
        // Return and Tab carry no text, just their key code.
        const bool control = c == U'\n' || c == U'\t';
        const std::u16string typed = control ? std::u16string() : utf16(c);
        static_cast<void>(
            press(InputEvent::typing(keyCodeFor(c).value_or(kNeutralKeyCode), typed, flags)));
    }
}

void SimKeyboard::listenTo(SimKeyEventPoster& poster) {
    // Captures the shared parts instead of this, so the listener keeps working after the keyboard
    // is gone.
    poster.setListener([taps = taps_, desktop = desktop_](const InputEvent& event) {
        if (taps->post(event)) desktop->handleKeyEvent(event);
    });
}

}  // namespace nuvek
