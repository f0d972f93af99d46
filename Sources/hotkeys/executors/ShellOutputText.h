#pragma once

#include <string_view>

namespace nuvek {

// Reading a finished command's output for its one-line feedback.

// The last line that is not empty once trimmed of white space and line breaks, trimmed; empty
// when there is none. Lines end at LF, CR, CR LF, VT, FF, NEL, LS and PS.
std::string_view lastNonEmptyLine(std::string_view text);

}  // namespace nuvek
