#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Expected.h"

namespace nuvek {

// The file operations of the configuration import, behind one seam so that tests can make any
// one of them fail and watch the rollback.
class ImportFiles {
  public:
    virtual ~ImportFiles() = default;

    virtual bool exists(const std::filesystem::path& path) const = 0;
    virtual Expected<std::string> read(const std::filesystem::path& path) const = 0;
    // Temporary file in the same folder, then renamed over the target; the folder must exist.
    virtual Status writeAtomically(const std::filesystem::path& path, std::string_view bytes) = 0;
    // The folder and its missing parents.
    virtual Status createFolders(const std::filesystem::path& folder) = 0;
    // Exactly this folder, new: an existing one fails with EEXIST as its code.
    virtual Status createFolderExclusively(const std::filesystem::path& folder) = 0;
    // Copies to a target that must not exist yet.
    virtual Status copyNew(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Replaces `to` in one step.
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // A file that is not there counts as removed.
    virtual Status remove(const std::filesystem::path& path) = 0;
};

// The real file system.
class SystemImportFiles final : public ImportFiles {
  public:
    bool exists(const std::filesystem::path& path) const override;
    Expected<std::string> read(const std::filesystem::path& path) const override;
    Status writeAtomically(const std::filesystem::path& path, std::string_view bytes) override;
    Status createFolders(const std::filesystem::path& folder) override;
    Status createFolderExclusively(const std::filesystem::path& folder) override;
    Status copyNew(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status remove(const std::filesystem::path& path) override;
};

}  // namespace nuvek
