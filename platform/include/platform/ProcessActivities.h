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
    // The bits a caller may ask for on their own.
    static constexpr std::uint64_t idleSystemSleepDisabled = 1ULL << 20;
    static constexpr std::uint64_t userInitiated = 0xffffffULL;  // includes the bit above
    static constexpr std::uint64_t idleDisplaySleepDisabled = 1ULL << 40;

    virtual ~ProcessActivities() = default;
    virtual std::unique_ptr<ProcessActivity> begin(std::uint64_t options, std::string reason) = 0;
};

}  // namespace nuvek
