/*
 * Checks raw bytes for well-formed UTF-8 and picks the last line of a text that is not blank. The
 * two public functions do not call each other. The line comes back as a view, so the caller's text
 * must outlive it.
 */
#include "hotkeys/ShellOutputText.h"

#include <cstdint>

#include "rules/Utf8Text.h"

namespace nuvek {

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t scalar = 0;
        // C0 and C1 could only spell ASCII in two bytes, 80 to BF are continuation bytes, and F5
        // upwards would pass 10FFFF, so none of them may lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
        } else {
            return false;
        }
        // Rejects a sequence cut off by the end of the text and keeps the reads below in bounds.
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80) return false;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, which is overlong,
        // ED A0 80 to the surrogate D800, and F4 90 80 80 to 110000.
        if ((length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000) ||
            scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

// Length of the line break starting at `i`, or 0.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // CR LF counts as one break of two bytes.
    if (c == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;  // NEL
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const unsigned char last = static_cast<unsigned char>(text[i + 2]);
        if (last == 0xA8 || last == 0xA9) return 3;  // LS, PS
    }
    return 0;
}

}  // namespace

std::string_view lastNonEmptyLine(std::string_view text) {
    std::string_view last;
    std::size_t start = 0;
    std::size_t i = 0;
    // Runs one step past the last byte: the end of the text acts as a break, so a final line
    // without one is still considered.
    while (i <= text.size()) {
        const std::size_t breakLength = i < text.size() ? lineBreakAt(text, i) : 1;
        if (breakLength == 0) {
            ++i;
            continue;
        }
        const std::string_view line = trimWhitespace(text.substr(start, i - start));
        if (!line.empty()) last = line;
        i += breakLength;
        start = i;
    }
    return last;
}

}  // namespace nuvek
