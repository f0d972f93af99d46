#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// The path as the user reads it: a leading home folder shown as "~". Only the whole home
// counts: "/home/ann/x" becomes "~/x", "/home/anna/x" stays as it is.
std::string abbreviatingHome(const std::filesystem::path& path, const std::filesystem::path& home);

}  // namespace nuvek
