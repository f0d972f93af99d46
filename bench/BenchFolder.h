#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace nuvek::bench {

// A fresh temporary folder for one benchmark's home, removed with everything in it at the end.
// Declare it before the members that write into it, so it goes last.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nuvek-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace nuvek::bench
