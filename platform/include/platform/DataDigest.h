#pragma once

#include <string>
#include <string_view>

namespace nuvek {

// The SHA-256 of bytes in memory as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace nuvek
