/*
 * Takes an exclusive `flock` on a file in the constructor and holds it through the open descriptor
 * until the destructor closes it.
 */
#include "platform/posix/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nuvek {

namespace {

std::string describe(const char* step, const std::filesystem::path& file, int error) {
    return std::string(step) + " " + file.string() + ": " + std::strerror(error);
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::filesystem::path& file) {
    descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // `outcome_` starts as `failed`, so both error paths only add the text.
    if (descriptor_ < 0) {
        errorText_ = describe("cannot open", file, errno);
        return;
    }
    int result;
    do {
        // With LOCK_NB a lock held elsewhere returns at once as EWOULDBLOCK; only an interrupting
        // signal repeats the call.
        result = ::flock(descriptor_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::acquired;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::heldElsewhere;
    } else {
        errorText_ = describe("cannot lock", file, errno);
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace nuvek
