#pragma once

#include "ApplicationBundleReader.h"

namespace nuvek {

// Reads bundles from the file system, every time it is asked.
class ApplicationBundleFileReader final : public ApplicationBundleReader {
  public:
    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
        return readApplicationBundle(url);
    }
};

}  // namespace nuvek
