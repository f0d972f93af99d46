#pragma once

#include <filesystem>

#include "platform/Expected.h"

namespace nuvek {

// Unpacks a zip archive into a folder. Every entry stays inside that folder: absolute names,
// ".." components and writes through symbolic links are refused, and the whole extraction fails
// with a Chinese description. Entry modes (the executable bit) are kept.
class ZipExtractor {
  public:
    virtual ~ZipExtractor() = default;

    [[nodiscard]] virtual Status extract(const std::filesystem::path& archive,
                                         const std::filesystem::path& destination) = 0;
};

}  // namespace nuvek
