#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace nuvek {

namespace fs = std::filesystem;

std::string describeSystemError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: return "文件或文件夹不存在。";
        case EACCES:
        case EPERM: return "没有权限访问该位置。";
        case ENOSPC: return "磁盘空间不足。";
        case EROFS: return "该位置是只读的。";
        case EEXIST: return "该位置已存在同名项目。";
        case ENOTDIR: return "路径中的某一项不是文件夹。";
        case EISDIR: return "目标是一个文件夹。";
        case ENAMETOOLONG: return "文件名太长。";
        case EDQUOT: return "已超出磁盘配额。";
        case EIO: return "读写磁盘时出错。";
        default: return std::string("操作无法完成（") + std::strerror(errorNumber) + "）。";
    }
}

namespace {

Error errorFor(std::string_view what, const fs::path& path, int errorNumber) {
    return Error{std::string(what) + "“" + path.filename().string() + "”：" +
                     describeSystemError(errorNumber),
                 errorNumber};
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

}  // namespace

Status writeFileAtomically(const fs::path& path, std::string_view bytes,
                           std::optional<unsigned> mode) {
    std::error_code ec;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::create_directories(folder, ec);
    if (ec) return errorFor("无法创建文件夹", folder, ec.value());

    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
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
    if (::fsync(fd) != 0) return errorFor("无法写入", path, errno);
    if (temporary.close() != 0) return errorFor("无法写入", path, errno);
    if (::rename(pattern.c_str(), path.c_str()) != 0) return errorFor("无法保存", path, errno);
    temporary.commit();

    // Make the rename itself durable.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return Status::ok();
}

Expected<std::string> readWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errorFor("无法读取", path, errno);
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return errorFor("无法读取", path, error);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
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
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return errorFor("无法备份", path, ec.value());
    return copy;
}

}  // namespace nuvek
