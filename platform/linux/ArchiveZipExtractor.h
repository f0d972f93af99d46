#pragma once

#include "platform/ZipExtractor.h"

namespace nuvek {

// Unpacks zip archives with libarchive. Entry names are judged as stored in the archive, before
// the destination is put in front of them: libarchive's own safety options only ever see the
// joined path, in which a leading "/" is the destination's and not the entry's. Those options
// stay on as a second wall.
class ArchiveZipExtractor final : public ZipExtractor {
  public:
    Status extract(const std::filesystem::path& archive,
                   const std::filesystem::path& destination) override;
};

}  // namespace nuvek
