#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ZipExtractor.h"

namespace nuvek {

// One entry of a simulated archive.
struct SimArchiveEntry {
    enum class Kind { file, folder, symlink };
    std::string name;  // relative to the destination, "/"-separated
    Kind kind = Kind::file;
    std::string content;   // a file's bytes, or a link's target
    unsigned mode = 0644;  // files and folders
};

// Archives whose contents the test declares: an archive is known by its bytes, so whatever
// downloads it to whatever place unpacks the same entries. Writes them into the real
// destination folder; an unknown archive fails like a corrupt one. Records each extraction.
// Thread-safe.
class SimZipExtractor final : public ZipExtractor {
  public:
    void addArchive(std::string bytes, std::vector<SimArchiveEntry> entries);
    // Every later extraction fails with this error (none: back to normal).
    void failWith(std::optional<Error> error);

    Status extract(const std::filesystem::path& archive,
                   const std::filesystem::path& destination) override;

    // (archive, destination) of every call, in order.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> extractions() const;

  private:
    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, std::vector<SimArchiveEntry>> archives_;
    std::optional<Error> failure_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> extractions_;
};

}  // namespace nuvek
