#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace nuvek {

// Writes a whole document so that readers see the old or the new content, never a mix: a
// temporary file in the same folder, flushed to disk, then renamed over the target. Missing
// parent folders are created. `mode` sets the file's permission bits (default 0644).
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode = std::nullopt);

// Reads a whole file. A missing file is an error whose code is ENOENT.
Expected<std::string> readWholeFile(const std::filesystem::path& path);

// Keeps a copy of a document that could not be read, beside it, before anything may overwrite
// it: "<stem>.unreadable-<yyyyMMdd-HHmmss><extension>". Returns the copy's path.
Expected<std::filesystem::path> keepUnreadableCopy(const std::filesystem::path& path,
                                                   std::string_view timestamp);

// Local time to the second, "yyyyMMdd-HHmmss", as the names of kept copies carry it.
std::string fileTimestamp(std::chrono::system_clock::time_point when);

// A short Chinese description of a system error number, for status lines.
std::string describeSystemError(int errorNumber);

}  // namespace nuvek
