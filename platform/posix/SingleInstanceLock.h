#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// The exclusive lock that marks the one running instance: an advisory, non-blocking `flock` on a
// file created with mode 0600. The lock lasts as long as this object (in the program: the whole
// run); the file itself stays.
class SingleInstanceLock {
  public:
    enum class Outcome {
        acquired,
        heldElsewhere,  // another process holds the lock
        failed,         // the file could not be opened or locked for another reason
    };

    explicit SingleInstanceLock(const std::filesystem::path& file);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the lock failed, for standard error; empty unless the outcome is `failed`.
    const std::string& errorText() const { return errorText_; }

  private:
    int descriptor_ = -1;
    Outcome outcome_ = Outcome::failed;
    std::string errorText_;
};

}  // namespace nuvek
