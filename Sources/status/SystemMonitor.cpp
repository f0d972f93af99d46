/*
 * Turns raw system statistics into one snapshot per call. Network byte counters are summed over
 * the interfaces that count, then compared with the sums and uptime kept from the previous call to
 * give rates. Memory needs no history: page counts become bytes, and their share of the total
 * gives the pressure level.
 */
#include "status/SystemMonitor.h"

#include <algorithm>

namespace nuvek {

namespace {

// The sums over the entries that are a running, non-loopback interface with counters.
class CountingVisitor final : public SystemStatistics::InterfaceVisitor {
  public:
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    int count = 0;

    void visit(const SystemStatistics::InterfaceEntry& entry) override {
        if (!entry.linkLayer || !entry.up || entry.loopback) return;
        // A second loopback test by name, for entries whose flag does not say so; nameless entries
        // are left out too.
        if (entry.name.empty() || entry.name.starts_with("lo")) return;
        if (!entry.counters) return;
        received += entry.counters->received;
        sent += entry.counters->sent;
        ++count;
    }
};

// A sum below the previous one (a counter wrapped or reset, an interface went down or away)
// gives 0 for this sample, never a negative or absurd rate.
double rate(std::uint64_t now, std::uint64_t before, double interval) {
    return now >= before ? static_cast<double>(now - before) / interval : 0;
}

}  // namespace

SystemMonitor::SystemMonitor(std::shared_ptr<SystemStatistics> statistics,
                             std::shared_ptr<const Clock> clock)
    : statistics_(std::move(statistics)), clock_(std::move(clock)) {}

SystemMonitor::NetworkCounters SystemMonitor::readNetworkCounters() {
    CountingVisitor visitor;
    if (!statistics_->visitInterfaces(visitor)) return NetworkCounters{};
    return NetworkCounters{visitor.received, visitor.sent, visitor.count};
}

MemoryUsageSnapshot SystemMonitor::readMemory() {
    MemoryUsageSnapshot memory;
    const SystemStatistics::MemoryReading reading = statistics_->readMemory();
    memory.totalBytes = reading.totalBytes.value_or(0);
    // Until page figures are known, everything counts as available, so a reading without a page
    // size or page counts shows nothing used.
    memory.availableBytes = memory.totalBytes;
    const auto& page = reading.pageSize;
    if (!page || *page == 0) return memory;
    const auto& pages = reading.pageCounts;
    if (!pages) return memory;
    memory.appBytes = pages->app * *page;
    memory.wiredBytes = pages->wired * *page;
    memory.compressedBytes = pages->compressed * *page;
    const std::uint64_t sum = memory.appBytes + memory.wiredBytes + memory.compressedBytes;
    // Capped at the total, since the unsigned subtraction below would otherwise wrap to a huge
    // number.
    memory.usedBytes = std::min(sum, memory.totalBytes);
    memory.availableBytes = memory.totalBytes - memory.usedBytes;
    if (memory.totalBytes > 0) {
        const double ratio =
            static_cast<double>(memory.usedBytes) / static_cast<double>(memory.totalBytes);
        // The higher limit is tested first. With 16 GB in total, 12 GB used is 0.75 and elevated;
        // 15 GB is 0.9375 and high.
        memory.pressure = ratio >= 0.9    ? MemoryPressureLevel::high
                          : ratio >= 0.75 ? MemoryPressureLevel::elevated
                                          : MemoryPressureLevel::normal;
    }
    return memory;
}

SystemMonitorSnapshot SystemMonitor::sample() {
    const double sampleTime = clock_->uptime();
    const NetworkCounters counters = readNetworkCounters();
    NetworkUsageSnapshot network{0, 0, counters.activeInterfaceCount};
    // The first sample has nothing to compare with, so its rates stay 0.
    if (previousNetworkCounters_ && previousNetworkSampleTime_) {
        // The floor keeps two samples at the same uptime from dividing by zero. 3000 more bytes
        // over 2 seconds give 1500 per second.
        const double interval = std::max(sampleTime - *previousNetworkSampleTime_, 0.001);
        network.downloadBytesPerSecond =
            rate(counters.receivedBytes, previousNetworkCounters_->receivedBytes, interval);
        network.uploadBytesPerSecond =
            rate(counters.sentBytes, previousNetworkCounters_->sentBytes, interval);
    }
    // Replaced only after both rates are computed; earlier, each difference would be zero.
    previousNetworkCounters_ = counters;
    previousNetworkSampleTime_ = sampleTime;
    return SystemMonitorSnapshot{readMemory(), network, clock_->now()};
}

}  // namespace nuvek
