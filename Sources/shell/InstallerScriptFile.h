#pragma once

#include <filesystem>
#include <string_view>

#include "platform/Expected.h"
#include "platform/UuidSource.h"

namespace nuvek {

// Where an installer script is put: a folder of its own below the temporary folder, which on
// Linux is shared by every user, so only its owner may enter it.

// Makes "<temporary>/<prefix><UUID>" with mode 0700. The folder must be new: one that is
// already there (someone else's, perhaps) is refused rather than reused.
Expected<std::filesystem::path> makeInstallerWorkFolder(const std::filesystem::path& temporary,
                                                        std::string_view prefix, UuidSource& uuids);

// Writes the script atomically with mode 0755.
[[nodiscard]] Status writeInstallerScriptFile(const std::filesystem::path& script,
                                              std::string_view text);

}  // namespace nuvek
