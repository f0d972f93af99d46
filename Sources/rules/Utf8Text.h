#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nuvek {

// Small UTF-8 helpers for the texts the rules hold. Malformed bytes never stop a scan: each one
// reads as U+FFFD and the scan goes on with the next byte.

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Decodes the scalar that starts at `offset` and moves `offset` past it. `offset` must be
// below text.size().
char32_t nextScalar(std::string_view text, std::size_t& offset);

// Unicode white space, line breaks included (U+0009…U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000…U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool isUnicodeWhitespace(char32_t scalar);

// The runs between white space, empty runs dropped; bytes are kept as they are.
std::vector<std::string> splitAtWhitespace(std::string_view text);

// The text without leading and trailing white space and line breaks.
std::string_view trimWhitespace(std::string_view text);

// At most `limit` scalars of the text, with "…" appended when something was cut off.
std::string truncatedScalars(std::string_view text, std::size_t limit);

}  // namespace nuvek
