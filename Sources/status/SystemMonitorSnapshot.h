#pragma once

namespace nuvek {

// One sample of network and memory statistics.
struct SystemMonitorSnapshot {
    double uploadBytesPerSecond = 0;
    double downloadBytesPerSecond = 0;
    double memoryUsedFraction = 0;

    // Before the first sample.
    static SystemMonitorSnapshot empty() { return {}; }

    bool operator==(const SystemMonitorSnapshot&) const = default;
};

}  // namespace nuvek
