#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/Clock.h"

namespace nuvek {

// What the system's metadata index recorded about the use of one application bundle.
struct ApplicationUsage {
    std::int64_t useCount = 0;                    // 0 when there is no record
    std::optional<Clock::WallTime> lastUsedDate;  // none when there is no record

    bool operator==(const ApplicationUsage&) const = default;
};

// The use counts and last-use dates that rank the launcher's applications. Safe to call from
// any thread: the launcher's scan asks from a background thread.
class UsageMetadata {
  public:
    virtual ~UsageMetadata() = default;
    virtual ApplicationUsage usage(const std::filesystem::path& bundleURL) const = 0;
};

}  // namespace nuvek
