#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/posix/FileDescriptor.h"

namespace nuvek {

namespace fs = std::filesystem;

std::string describeSystemError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "文件或文件夹不存在。";
        case EACCES:
        case EPERM:
            return "没有权限访问该位置。";
        case ENOSPC:
            return "磁盘空间不足。";
        case EROFS:
            return "该位置是只读的。";
        case EEXIST:
            return "该位置已存在同名项目。";
        case ENOTDIR:
            return "路径中的某一项不是文件夹。";
        case EISDIR:
            return "目标是一个文件夹。";
        case ENAMETOOLONG:
            return "文件名太长。";
        case EDQUOT:
            return "已超出磁盘配额。";
        case EIO:
            return "读写磁盘时出错。";
        default:
            return std::string("操作无法完成（") + std::strerror(errorNumber) + "）。";
    }
}

namespace {

constexpr std::string_view kNotRegularFile = "不是普通文件。";

Error errorWithReason(std::string_view what, const fs::path& path, std::string_view reason,
                      int errorNumber) {
    return Error{std::string(what) + "“" + path.filename().string() + "”：" + std::string(reason),
                 errorNumber};
}

Error errorFor(std::string_view what, const fs::path& path, int errorNumber) {
    return errorWithReason(what, path, describeSystemError(errorNumber), errorNumber);
}

Error tooLarge(const fs::path& path) {
    return errorWithReason(
        "无法读取", path,
        "文件过大（超过 " + std::to_string(maximumReadSize / (1024 * 1024)) + " MB）。", EFBIG);
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TemporaryFile {
  public:
    TemporaryFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }
    void commit() { committed_ = true; }

  private:
    int fd_;
    fs::path path_;
    bool committed_ = false;
};

// "<folder>/.<name>.tmp-": the temporary files of one target start so and end in mkstemp's six
// characters, so that the leftovers of a save cut short (the process killed between creating
// and renaming) are known as that target's.
constexpr std::size_t kRandomSuffixLength = 6;

std::string temporaryPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

// Removes the leftovers of earlier saves of `path`. Saves of one target never overlap (one
// instance of the program; writers of one document inside it take turns), so any such file is
// a leftover.
void removeStaleTemporaryFiles(const fs::path& folder, const fs::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kRandomSuffixLength || !name.starts_with(prefix)) {
            continue;
        }
        std::error_code ignored;
        if (it->symlink_status(ignored).type() == fs::file_type::regular) {
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

Status writeFileAtomically(const fs::path& path, std::string_view bytes,
                           std::optional<unsigned> mode, Durability durability) {
    std::error_code ec;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::create_directories(folder, ec);
    if (ec) return errorFor("无法创建文件夹", folder, ec.value());
    const bool synced = durability == Durability::synced || fileExists(path);

    removeStaleTemporaryFiles(folder, path);

    std::string pattern =
        (folder / (temporaryPrefix(path) + std::string(kRandomSuffixLength, 'X'))).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errorFor("无法写入", path, errno);
    TemporaryFile temporary(fd, pattern);

    if (::fchmod(fd, static_cast<mode_t>(mode.value_or(0644))) != 0) {
        return errorFor("无法写入", path, errno);
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errorFor("无法写入", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (synced && ::fsync(fd) != 0) return errorFor("无法写入", path, errno);
    if (temporary.close() != 0) return errorFor("无法写入", path, errno);
    if (::rename(pattern.c_str(), path.c_str()) != 0) return errorFor("无法保存", path, errno);
    temporary.commit();

    if (!synced) return Status::ok();
    // Make the rename itself durable.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return Status::ok();
}

bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

Status createFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return Error{"无法创建文件夹 " + folder.string() + "：" + describeSystemError(ec.value()),
                     ec.value()};
    }
    return Status::ok();
}

Expected<std::string> readWholeFile(const fs::path& path) {
    // Non-blocking, so that a FIFO in the document's place cannot stall the caller in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errorFor("无法读取", path, errno);
    const FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errorFor("无法读取", path, errno);
    if (S_ISDIR(info.st_mode)) return errorFor("无法读取", path, EISDIR);
    // Devices, FIFOs and sockets may never end.
    if (!S_ISREG(info.st_mode)) return errorWithReason("无法读取", path, kNotRegularFile, EINVAL);
    if (static_cast<std::uintmax_t>(info.st_size) > maximumReadSize) return tooLarge(path);

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errorFor("无法读取", path, errno);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        // A file may grow while it is read, and some (in /proc) give no size at all.
        if (content.size() > maximumReadSize) return tooLarge(path);
    }
    return content;
}

std::string fileTimestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

Expected<fs::path> keepUnreadableCopy(const fs::path& path, std::string_view timestamp) {
    const fs::path copy = path.parent_path() / (path.stem().string() + ".unreadable-" +
                                                std::string(timestamp) + path.extension().string());
    std::error_code ec;
    // Only a regular file has content to keep; for anything else copy_file would merely say
    // "not supported".
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::directory) return errorFor("无法备份", path, EISDIR);
    if (!ec && type != fs::file_type::regular && type != fs::file_type::not_found) {
        return errorWithReason("无法备份", path, kNotRegularFile, EINVAL);
    }
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return errorFor("无法备份", path, ec.value());
    return copy;
}

}  // namespace nuvek
