#pragma once

#include <string>
#include <string_view>

#include "platform/Expected.h"
#include "platform/PlistValue.h"

namespace nuvek {

// Property lists in both of their on-disk forms (XML and binary) to values and back.
Expected<PlistValue> parsePropertyList(std::string_view bytes);
std::string xmlPropertyList(const PlistValue& value);

}  // namespace nuvek
