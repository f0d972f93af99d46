#pragma once

#include <string>
#include <string_view>

#include "platform/Expected.h"
#include "platform/PlistValue.h"

namespace nuvek {

enum class PlistFormat { xml, binary };

// Property lists in both of their on-disk forms (XML and binary) to values and back.
//
// Reading refuses, as an error, a document whose text (a string or a key) holds U+0000, and one
// holding a date that a PlistValue::Date cannot hold exactly to the microsecond.
Expected<PlistValue> parsePropertyList(std::string_view bytes);

// Writing refuses what would not read back equal: text holding U+0000 (and, in the binary form,
// text that is not UTF-8), dates outside 1932-12-13T20:45:52Z ... 2069-01-19T03:14:07Z, and dates
// with a fraction of a second in XML (the binary form keeps whole microseconds).
Expected<std::string> encodePropertyList(const PlistValue& value,
                                         PlistFormat format = PlistFormat::xml);
// The XML form, or an empty text when encodePropertyList() refuses the value.
std::string xmlPropertyList(const PlistValue& value);

}  // namespace nuvek
