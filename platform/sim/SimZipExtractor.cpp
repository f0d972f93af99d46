/*
 * Unpacks archives whose entries were declared beforehand, without parsing any zip data.
 * addArchive() stores an entry list under the archive's exact bytes; extract() reads the file it
 * is given, looks those bytes up and writes the entries it finds to disk. The mutex covers the
 * declared archives, the forced failure and the call record, while the writing runs on a copy
 * after it is released.
 */
#include "platform/sim/SimZipExtractor.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// Nothing comes back only when the file cannot be opened; an empty file yields an empty string,
// which is looked up like any other key.
std::optional<std::string> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Status writeEntry(const fs::path& destination, const SimArchiveEntry& entry) {
    const fs::path target = destination / entry.name;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    switch (entry.kind) {
        case SimArchiveEntry::Kind::folder:
            fs::create_directories(target, error);
            break;
        case SimArchiveEntry::Kind::symlink:
            fs::create_symlink(entry.content, target, error);
            break;
        case SimArchiveEntry::Kind::file: {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out << entry.content;
            if (!out) return Error{"更新包解压失败：无法写入 " + entry.name + "。"};
            break;
        }
    }
    // Links are left out because setting permissions follows a link and would change its target.
    // The mask keeps the nine permission bits: 0100755 becomes 0755.
    if (!error && entry.kind != SimArchiveEntry::Kind::symlink) {
        fs::permissions(target, static_cast<fs::perms>(entry.mode & 0777), error);
    }
    if (error) return Error{"更新包解压失败：无法写入 " + entry.name + "。", error.value()};
    return Status::ok();
}

}  // namespace

void SimZipExtractor::addArchive(std::string bytes, std::vector<SimArchiveEntry> entries) {
    std::lock_guard lock(mutex_);
    archives_[std::move(bytes)] = std::move(entries);
}

void SimZipExtractor::failWith(std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(error);
}

Status SimZipExtractor::extract(const fs::path& archive, const fs::path& destination) {
    std::vector<SimArchiveEntry> entries;
    {
        std::lock_guard lock(mutex_);
        // Recorded ahead of the checks, so failed calls are listed too.
        extractions_.emplace_back(archive, destination);
        if (failure_) return *failure_;
        const std::optional<std::string> bytes = fileBytes(archive);
        const auto found = bytes ? archives_.find(*bytes) : archives_.end();
        if (found == archives_.end()) {
            return Error{"更新包解压失败：压缩包已损坏或不是 zip 格式。"};
        }
        entries = found->second;
    }
    std::error_code error;
    fs::create_directories(destination, error);
    // The first failure ends the loop, and entries written before it stay on disk.
    for (const SimArchiveEntry& entry : entries) {
        if (Status written = writeEntry(destination, entry); !written) return written;
    }
    return Status::ok();
}

std::vector<std::pair<fs::path, fs::path>> SimZipExtractor::extractions() const {
    std::lock_guard lock(mutex_);
    return extractions_;
}

}  // namespace nuvek
