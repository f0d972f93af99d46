/*
 * Checks UTF-8 strictly, and separately decodes it one scalar at a time with replacement of bad
 * bytes. Splitting, trimming and shortening are built on the decoder, so they cut only where it
 * ends a scalar. Splitting and trimming walk alternating runs of white space and other scalars.
 * The decoder moves at least one byte forward on each call, which is what makes these loops end.
 */
#include "rules/Utf8Text.h"

#include <cstdint>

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
        // 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2 and two-byte
        // sequences need no minimum check below.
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
        // Checked before the following bytes are read. As `i` is below `size`, the subtraction
        // cannot wrap around.
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            scalar = (scalar << 6) | (next & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 gives 0, and F4 90 80 80 gives
        // 0x110000.
        if ((length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000) ||
            scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// A white-space run or a run of other scalars, starting at `offset`; returns where it ends.
std::size_t endOfRun(std::string_view text, std::size_t offset, bool whitespace) {
    while (offset < text.size()) {
        // Decoding moves a copy, so that `offset` stays in front of the scalar that ends the run.
        std::size_t next = offset;
        if (isUnicodeWhitespace(nextScalar(text, next)) != whitespace) break;
        offset = next;
    }
    return offset;
}

}  // namespace

char32_t nextScalar(std::string_view text, std::size_t& offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t length = 0;
    char32_t scalar = 0;
    // The smallest value that needs this many bytes; a lower one is an overlong form, as C0 80,
    // which decodes to 0.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, scalar = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, scalar = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, scalar = lead & 0x07, minimum = 0x10000;
    } else {
        ++offset;
        return kReplacementCharacter;
    }
    if (offset + length > text.size()) {
        ++offset;
        return kReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[offset + i]);
        if (!isContinuation(byte)) {
            // Only the lead byte is skipped, so a good character after a broken one is not lost:
            // E2 41 reads as U+FFFD and then "A".
            ++offset;
            return kReplacementCharacter;
        }
        scalar = (scalar << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not scalars.
    if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        ++offset;
        return kReplacementCharacter;
    }
    offset += length;
    return scalar;
}

bool isUnicodeWhitespace(char32_t scalar) {
    switch (scalar) {
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return (scalar >= 0x09 && scalar <= 0x0D) || (scalar >= 0x2000 && scalar <= 0x200A);
    }
}

std::vector<std::string> splitAtWhitespace(std::string_view text) {
    std::vector<std::string> pieces;
    // With leading white space skipped here and the next run skipped at the end of each round,
    // every round starts on a non-white scalar and no piece is empty.
    std::size_t offset = endOfRun(text, 0, true);
    while (offset < text.size()) {
        const std::size_t end = endOfRun(text, offset, false);
        pieces.emplace_back(text.substr(offset, end - offset));
        offset = endOfRun(text, end, true);
    }
    return pieces;
}

std::string_view trimWhitespace(std::string_view text) {
    const std::size_t begin = endOfRun(text, 0, true);
    // Stays at `begin` when the text is all white space, which gives an empty view. For "  a b "
    // the end moves from 2 to 3 and then to 5, and the result is "a b".
    std::size_t end = begin;
    // The end of the last non-white run: scanning forward keeps multi-byte scalars whole.
    for (std::size_t offset = begin; offset < text.size();) {
        offset = endOfRun(text, offset, false);
        end = offset;
        offset = endOfRun(text, offset, true);
    }
    return text.substr(begin, end - begin);
}

std::string truncatedScalars(std::string_view text, std::size_t limit) {
    std::size_t offset = 0;
    for (std::size_t count = 0; count < limit && offset < text.size(); ++count) {
        nextScalar(text, offset);
    }
    // The mark comes on top of the limit: "abc" with limit 2 gives "ab…". With limit 0 an empty
    // text stays empty and any other becomes "…".
    if (offset >= text.size()) return std::string(text);
    return std::string(text.substr(0, offset)) + "…";
}

}  // namespace nuvek
