/*
 * Runs HTTP requests one after another on a worker queue and hands their results to completions
 * there. fetchData() and download() just queue the work; runFetch() and runDownload() carry it
 * out, collecting the body in memory or in a temporary file through a BodySink. The destructor and
 * the worker share abandon_: a job looks at it before and after its transfer and, finding it set,
 * ends without calling its completion.
 */
#include "platform/linux/CurlHttpClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileIO.h"
#include "platform/linux/CurlTransfer.h"

namespace nuvek {
namespace {

// A download's file, removed when the download is done with it.
class DownloadFile {
  public:
    static Expected<DownloadFile> create(const std::filesystem::path& folder) {
        // mkostemp() writes the final name over the X's, so it needs a writable buffer with a
        // closing zero.
        std::string pattern = (folder / "nuvek-download-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            // Saved first, since building the message may change errno.
            const int error = errno;
            return Error{
                "无法建立下载文件（" + folder.string() + "）：" + describeSystemError(error),
                error};
        }
        return DownloadFile(fd, name.data());
    }
    // The source's descriptor becomes -1, so that the same file is not closed twice.
    DownloadFile(DownloadFile&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    DownloadFile& operator=(DownloadFile&&) = delete;
    ~DownloadFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    const std::filesystem::path& path() const { return path_; }
    // Truncating leaves the write position where it was; without the seek, the next bytes would
    // land behind a gap of zeros.
    bool restart() { return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }
    // write() may take fewer bytes than offered: if 4 of 10 go out, the next round offers the
    // other 6. An interrupted call is simply repeated.
    bool append(const char* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, bytes, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    // Closes early because close() can still report a write error. fd_ is cleared first so that
    // the destructor does not close it again; path_ stays, so the file is still removed.
    bool finish() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

  private:
    DownloadFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
};

}  // namespace

CurlHttpClient::CurlHttpClient()
    : worker_(std::make_unique<ThreadSerialQueue>("cn.vorn.nuvek.http")) {}

CurlHttpClient::~CurlHttpClient() {
    // The flag must be set before the worker is joined, or the join would wait for the running and
    // queued requests to run their course.
    abandon_.store(true);
    worker_.reset();
}

void CurlHttpClient::fetchData(HttpRequest request, DataCompletion completion) {
    // Capturing this is sound because the destructor joins the worker before the client's members
    // go.
    worker_->async([this, request = std::move(request), completion = std::move(completion)] {
        if (!abandon_.load()) runFetch(request, completion);
    });
}

void CurlHttpClient::download(HttpRequest request, std::filesystem::path folder,
                              DownloadCompletion completion) {
    worker_->async([this, request = std::move(request), folder = std::move(folder),
                    completion = std::move(completion)] {
        if (!abandon_.load()) runDownload(request, folder, completion);
    });
}

void CurlHttpClient::runFetch(const HttpRequest& request, const DataCompletion& completion) {
    std::string body;
    // The first function drops what has arrived so far, so that a body sent anew is not appended
    // to an earlier one.
    const BodySink sink{[&] { body.clear(); },
                        [&](const char* bytes, std::size_t size) {
                            body.append(bytes, size);
                            return true;
                        }};
    auto result = runCurlTransfer(request, sink, abandon_);
    if (abandon_.load()) return;
    if (!result) return completion(result.error());
    completion(HttpResponse{result->status, std::move(body), result->finalUrl});
}

void CurlHttpClient::runDownload(const HttpRequest& request, const std::filesystem::path& folder,
                                 const DownloadCompletion& completion) {
    auto file = DownloadFile::create(folder);
    if (!file) return completion(file.error());
    bool restarted = true;
    // restart() stands first so that it runs on each call, yet one failure sticks: restarted stays
    // false and the append below refuses further bytes.
    const BodySink sink{[&] { restarted = file.value().restart() && restarted; },
                        [&](const char* bytes, std::size_t size) {
                            return restarted && file.value().append(bytes, size);
                        }};
    auto result = runCurlTransfer(request, sink, abandon_);
    if (abandon_.load()) return;
    if (!result) return completion(result.error());
    // Closed before the completion sees the path, so a late write error becomes a failure and not
    // a damaged download.
    if (!file.value().finish()) return completion(Error{"无法写入收到的数据。"});
    // The file is deleted when this function returns, so the completion must move or copy it
    // before returning.
    completion(HttpDownload{result->status, file.value().path(), result->finalUrl});
}

}  // namespace nuvek
