#pragma once

#include <filesystem>
#include <vector>

#include "platform/sim/SimZipExtractor.h"

namespace nuvek::test {

// Writes a real zip archive with libarchive's writer, the entries' names stored exactly as
// given (so "../x" and "/x" can be made too). Fails the test on error.
void writeZip(const std::filesystem::path& archive, const std::vector<SimArchiveEntry>& entries);

}  // namespace nuvek::test
