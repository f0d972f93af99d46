#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// "file://" and the absolute path, every byte outside the unreserved characters and "/"
// percent-encoded, so blanks and Chinese folder names survive.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace nuvek
