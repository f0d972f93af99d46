/*
 * Computes a file's SHA-256 by streaming it through a descriptor, and keeps system errors, which
 * carry their errno, apart from failures of the hash itself.
 */
#include "platform/FileDigest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileIO.h"
#include "platform/linux/Sha256Stream.h"

namespace nuvek {
namespace {

Error readFailure(const std::filesystem::path& file, int error) {
    return {"无法读取 " + file.string() + "：" + describeSystemError(error), error};
}

}  // namespace

Expected<std::string> fileSha256(const std::filesystem::path& file) {
    const OwnedDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // errno is read at once, before another system call can change it.
    if (fd.get() < 0) return readFailure(file, errno);
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    int failure = 0;
    auto digest = sha256OfDescriptor(fd.get(), failure);
    if (digest) return std::move(*digest);
    // A nonzero value is the errno of a failed read; 0 without a digest means the hashing failed,
    // so there is no system error to describe.
    if (failure != 0) return readFailure(file, failure);
    return Error{"无法计算 SHA-256。"};
}

}  // namespace nuvek
