#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ProcessActivity.h"

namespace nuvek {

// Begins declared process activities (the system's activity options as one bit mask, and a
// reason shown by the system's tools). The activity lasts as long as the returned handle.
class ProcessActivities {
  public:
    // User-initiated and latency-critical together; user-initiated includes disabling idle
    // system sleep and sudden and automatic termination.
    static constexpr std::uint64_t userInitiatedLatencyCritical = 0xff00ffffffULL;

    virtual ~ProcessActivities() = default;
    virtual std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) = 0;
};

}  // namespace nuvek
