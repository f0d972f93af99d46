#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace nuvek {

// Finds programs on PATH as GLib does (g_find_program_in_path), links resolved. A scan of
// thousands of desktop entries runs a handful of programs, so each answer is kept for two
// seconds: a scan asks the file system once a program, and a program installed meanwhile is seen
// by the next scan. Thread-safe.
class ProgramLocator {
  public:
    // The program's resolved path; nothing when it is not found.
    std::optional<std::filesystem::path> locate(const std::string& program) const;

  private:
    struct Answer {
        std::chrono::steady_clock::time_point at;
        std::optional<std::filesystem::path> path;
    };
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, Answer> answers_;  // guarded by mutex_
};

}  // namespace nuvek
