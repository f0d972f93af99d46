#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/PlistValue.h"

namespace nuvek {

// A localised strings file (InfoPlist.strings) as a dictionary of texts. Both of its forms are
// read: a property list (XML or binary), and the text form of `"key" = "value";` lines with
// comments, in UTF-8 or UTF-16 with a byte-order mark. Nothing when the file is malformed: a
// half-read file would show half-translated names.
std::optional<PlistValue::Dictionary> parseStringsFile(std::string_view bytes);

// UTF-16 (byte order from the mark, else little-endian) to UTF-8; a lone surrogate becomes
// U+FFFD.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian);

}  // namespace nuvek
