#pragma once

#include "platform/ApplicationBundleReader.h"

namespace nuvek {

// Opens the folder at `url` as a bundle: nothing when no folder is there. A missing, unreadable
// or malformed Contents/Info.plist (XML or binary) gives an empty dictionary, not a failure.
std::optional<ApplicationBundle> readApplicationBundle(const std::filesystem::path& url);

// Reads bundles from the file system, every time it is asked.
class ApplicationBundleFileReader final : public ApplicationBundleReader {
  public:
    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
        return readApplicationBundle(url);
    }
};

}  // namespace nuvek
