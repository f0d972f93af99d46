#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace nuvek::test {

// An application bundle as a package carries it: Contents/Info.plist with the identifier and
// build given, and an executable in Contents/MacOS.
void writeFixtureBundle(const std::filesystem::path& bundle, const std::string& identifier,
                        const std::string& build);

// Info.plist text (XML) with the given text values.
std::string infoPlistXml(const std::vector<std::pair<std::string, std::string>>& values);

// Zips `folder` (its contents below `folder.filename()`) into `archive` as stored: files with
// their modes, folders, symbolic links.
void zipFolder(const std::filesystem::path& folder, const std::filesystem::path& archive);

}  // namespace nuvek::test
