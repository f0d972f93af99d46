#pragma once

#include <string_view>

namespace nuvek {

// Reading a finished command's output for its one-line feedback.

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The last line that is not empty once trimmed of white space and line breaks, trimmed; empty
// when there is none. Lines end at LF, CR, CR LF, VT, FF, NEL, LS and PS.
std::string_view lastNonEmptyLine(std::string_view text);

}  // namespace nuvek
