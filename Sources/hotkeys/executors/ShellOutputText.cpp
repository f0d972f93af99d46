#include "hotkeys/executors/ShellOutputText.h"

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
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80) return false;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        if ((length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000) ||
            scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

// Length of the line break that ends just before `end`, or 0. The text is valid UTF-8, so the
// bytes of NEL, LS and PS stand only for those characters.
std::size_t lineBreakEndingAt(std::string_view text, std::size_t end) {
    const auto byte = [&](std::size_t back) {
        return static_cast<unsigned char>(text[end - back]);
    };
    const unsigned char last = byte(1);
    if (last == '\n') return end >= 2 && byte(2) == '\r' ? 2 : 1;
    if (last == '\r' || last == '\v' || last == '\f') return 1;
    if (last == 0x85 && end >= 2 && byte(2) == 0xC2) return 2;  // NEL
    if ((last == 0xA8 || last == 0xA9) && end >= 3 && byte(2) == 0x80 && byte(3) == 0xE2) {
        return 3;  // LS, PS
    }
    return 0;
}

}  // namespace

// From the end backwards, so that a long output costs only its tail.
std::string_view lastNonEmptyLine(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end;
        bool blank = true;  // so far only ASCII blanks, the usual padding
        while (start > 0) {
            const auto c = static_cast<unsigned char>(text[start - 1]);
            const bool mayEndABreak = (c >= '\n' && c <= '\r') || c >= 0x85;
            if (mayEndABreak && lineBreakEndingAt(text, start) != 0) break;
            blank = blank && (c == ' ' || c == '\t');
            --start;
        }
        if (!blank) {
            const std::string_view line = trimWhitespace(text.substr(start, end - start));
            if (!line.empty()) return line;
        }
        end = start == 0 ? 0 : start - lineBreakEndingAt(text, start);
    }
    return {};
}

}  // namespace nuvek
