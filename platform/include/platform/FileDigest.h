#pragma once

#include <filesystem>
#include <string>

#include "platform/Expected.h"

namespace nuvek {

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits, read in large blocks so that
// a package of any size costs little memory. A file that cannot be read is a Chinese error.
Expected<std::string> fileSha256(const std::filesystem::path& file);

}  // namespace nuvek
