#include "hotkeys/executors/ShellOutputText.h"

#include <cstdint>

#include "rules/Utf8Text.h"

namespace nuvek {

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
