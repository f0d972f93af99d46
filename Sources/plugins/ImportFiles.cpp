/*
 * Carries the import's file operations out on the real file system and turns each failure into a
 * returned Error with a Chinese message and the system code. Nothing is remembered between calls,
 * so the order of steps is up to the caller.
 */
#include "plugins/ImportFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/FileIO.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

Error failure(std::string_view what, const fs::path& path, int code) {
    return Error{std::string(what) + " " + path.string() + "：" + describeSystemError(code), code};
}

}  // namespace

bool SystemImportFiles::exists(const fs::path& path) const {
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as absent.
    return fs::exists(path, error);
}

Expected<std::string> SystemImportFiles::read(const fs::path& path) const {
    return readWholeFile(path);
}

Status SystemImportFiles::writeAtomically(const fs::path& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes);
}

Status SystemImportFiles::createFolders(const fs::path& folder) {
    return nuvek::createFolders(folder);
}

Status SystemImportFiles::createFolderExclusively(const fs::path& folder) {
    // mkdir checks and creates in one step, so of two callers only one gets the folder;
    // makeBackupFolder reads the EEXIST code to move on to another name.
    if (::mkdir(folder.c_str(), 0755) != 0) return failure("无法创建文件夹", folder, errno);
    return Status::ok();
}

Status SystemImportFiles::copyNew(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // With copy_options::none an existing target is an error, not overwritten. EEXIST stands in
    // should the copy report false without a code.
    if (!fs::copy_file(from, to, fs::copy_options::none, error) || error) {
        return Error{"无法复制 " + from.string() + " 到 " + to.string() + "：" +
                         describeSystemError(error ? error.value() : EEXIST),
                     error ? error.value() : EEXIST};
    }
    return Status::ok();
}

Status SystemImportFiles::rename(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) return failure("无法替换文件", to, error.value());
    return Status::ok();
}

Status SystemImportFiles::remove(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        return failure("无法删除文件", path, error.value());
    return Status::ok();
}

}  // namespace nuvek
