#pragma once

#include <string>
#include <vector>

#include "platform/ApplicationBundleReader.h"

namespace nuvek {

// Opens the folder at `url` as a bundle: nothing when no folder is there. A missing, unreadable
// or malformed Contents/Info.plist (XML or binary) gives an empty dictionary, not a failure; so
// does a malformed InfoPlist.strings for the localised one. `languages` are the user's, most
// preferred first (see preferredLanguages()).
std::optional<ApplicationBundle> readApplicationBundle(
    const std::filesystem::path& url, const std::vector<std::string>& languages = {});

// Reads bundles from the file system, every time it is asked.
class ApplicationBundleFileReader final : public ApplicationBundleReader {
  public:
    explicit ApplicationBundleFileReader(std::vector<std::string> languages = {})
        : languages_(std::move(languages)) {}

    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
        return readApplicationBundle(url, languages_);
    }

  private:
    std::vector<std::string> languages_;
};

}  // namespace nuvek
