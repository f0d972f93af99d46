#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace nuvek {

// How a whole-document write waits for the disk.
enum class Durability {
    // The new content, and its rename over the target, are on disk before the write returns.
    synced,
    // Where no file is replaced, the program's first copy of what it can make again (its built-in
    // defaults at a first start) is renamed into place without waiting for the disk: a crash in
    // the next seconds can leave it empty, which the next start reads as unreadable, sets aside
    // and makes again. Replacing a file is synced as above.
    rebuildableWhenNew,
};

// Writes a whole document so that readers see the old or the new content, never a mix: a
// temporary file in the same folder, flushed to disk as `durability` says, then renamed over the
// target. Missing parent folders are created. `mode` sets the file's permission bits (default
// 0644). The temporary file is ".<name>.tmp-<6 random characters>"; ones of the same target left
// by a save that was cut short are removed by the next save of that target.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::optional<unsigned> mode = std::nullopt,
                           Durability durability = Durability::synced);

// The largest file readWholeFile() reads: far above any document of the program, low enough
// that a runaway file cannot exhaust memory.
inline constexpr std::uintmax_t maximumReadSize = 64 * 1024 * 1024;

// Reads a whole regular file. A missing file is an error whose code is ENOENT, a folder EISDIR,
// anything else that is not a regular file (FIFO, device, socket) EINVAL, and a file larger
// than maximumReadSize EFBIG; the descriptions say so in Chinese.
Expected<std::string> readWholeFile(const std::filesystem::path& path);

// Whether anything is at `path`; one that cannot be looked at (a folder without access) counts
// as nothing.
bool fileExists(const std::filesystem::path& path);

// Creates a folder and its missing parents. The error names the whole path: it is the one the
// user must fix.
Status createFolders(const std::filesystem::path& folder);

// Keeps a copy of a document that could not be read, beside it, before anything may overwrite
// it: "<stem>.unreadable-<yyyyMMdd-HHmmss><extension>". Returns the copy's path.
Expected<std::filesystem::path> keepUnreadableCopy(const std::filesystem::path& path,
                                                   std::string_view timestamp);

// Local time to the second, "yyyyMMdd-HHmmss", as the names of kept copies carry it.
std::string fileTimestamp(std::chrono::system_clock::time_point when);

// A short Chinese description of a system error number, for status lines.
std::string describeSystemError(int errorNumber);

}  // namespace nuvek
