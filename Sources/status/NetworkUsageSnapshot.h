#pragma once

namespace nuvek {

// The throughput of one sample, over the time since the previous one.
struct NetworkUsageSnapshot {
    double downloadBytesPerSecond = 0;
    double uploadBytesPerSecond = 0;
    int activeInterfaceCount = 0;  // the interface entries counted

    static NetworkUsageSnapshot empty() { return {}; }
    bool operator==(const NetworkUsageSnapshot&) const = default;
};

}  // namespace nuvek
