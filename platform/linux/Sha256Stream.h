#pragma once

#include <unistd.h>

#include <optional>
#include <string>

namespace nuvek {

// An open file descriptor, closed when it goes.
class OwnedDescriptor {
  public:
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    ~OwnedDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The SHA-256 of what is left to read from `fd`, as 64 lower-case hexadecimal digits. Nothing
// on failure, with `failure` set to the errno of the read that failed, or 0 when the digest
// itself could not be computed: each caller words its own error.
std::optional<std::string> sha256OfDescriptor(int fd, int& failure);

}  // namespace nuvek
