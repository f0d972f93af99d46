#pragma once

#include <chrono>

#include "status/MemoryUsageSnapshot.h"
#include "status/NetworkUsageSnapshot.h"

namespace nuvek {

// One sample of network and memory statistics.
struct SystemMonitorSnapshot {
    MemoryUsageSnapshot memory;
    NetworkUsageSnapshot network;
    std::chrono::system_clock::time_point sampledAt;  // wall-clock time of the sample

    // A sample never taken: all zero, pressure normal, taken at 1970-01-01 00:00:00 UTC.
    static SystemMonitorSnapshot empty() { return {}; }

    bool operator==(const SystemMonitorSnapshot&) const = default;
};

}  // namespace nuvek
