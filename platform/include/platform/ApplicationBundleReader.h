#pragma once

#include <filesystem>
#include <optional>

#include "platform/ApplicationBundle.h"

namespace nuvek {

// Where bundles are read from: the file system in the program, anything a test or benchmark
// wants to count or shape.
class ApplicationBundleReader {
  public:
    virtual ~ApplicationBundleReader() = default;
    // As readApplicationBundle(): nothing when no folder is at `url`.
    virtual std::optional<ApplicationBundle> read(const std::filesystem::path& url) const = 0;
};

}  // namespace nuvek
