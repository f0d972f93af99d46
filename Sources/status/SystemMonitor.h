#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/SystemStatistics.h"
#include "status/SystemMonitorSnapshot.h"

namespace nuvek {

// Takes a sample of the machine's network throughput and memory use each time it is asked.
// Throughput is the change of the byte counters since this instance's previous sample, so each
// owner keeps its own instance. No thread or timer of its own; not thread-safe. A sample
// allocates nothing.
class SystemMonitor {
  public:
    SystemMonitor(std::shared_ptr<SystemStatistics> statistics, std::shared_ptr<const Clock> clock);

    // Takes a sample and keeps its counters for the next one.
    SystemMonitorSnapshot sample();

  private:
    struct NetworkCounters {
        std::uint64_t receivedBytes = 0;
        std::uint64_t sentBytes = 0;
        int activeInterfaceCount = 0;
    };
    NetworkCounters readNetworkCounters();
    MemoryUsageSnapshot readMemory();

    std::shared_ptr<SystemStatistics> statistics_;
    std::shared_ptr<const Clock> clock_;
    std::optional<NetworkCounters> previousNetworkCounters_;
    std::optional<double> previousNetworkSampleTime_;
};

}  // namespace nuvek
