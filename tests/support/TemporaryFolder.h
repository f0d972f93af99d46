#pragma once

#include <filesystem>

#include "platform/Paths.h"

namespace nuvek::test {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // home, tmp, Applications and bin inside this folder.
    Paths paths() const { return Paths::sandboxed(path_); }

  private:
    std::filesystem::path path_;
};

// Writes `content` to `path`, creating folders; fails the test on error.
void writeTextFile(const std::filesystem::path& path, std::string_view content);
std::string readTextFile(const std::filesystem::path& path);

}  // namespace nuvek::test
