#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemStatistics.h"

namespace nuvek {

// Counters a test sets: the interface list (or its failure) and each memory reading (none: that
// reading fails).
class SimSystemStatistics final : public SystemStatistics {
  public:
    struct Interface {
        std::string name;
        bool linkLayer = true;
        bool up = true;
        bool loopback = false;
        std::optional<ByteCounters> counters = ByteCounters{};
    };

    std::vector<Interface> interfaces;
    bool interfacesReadable = true;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> page;
    std::optional<PageCounts> pages;
    int memoryReadings = 0;  // how often memory was read: once a sample

    // Memory of `total` bytes with `used` of it in applications, in pages of 4096 bytes.
    void setMemory(std::uint64_t totalBytes, std::uint64_t usedBytes) {
        total = totalBytes;
        page = 4096;
        pages = PageCounts{usedBytes / 4096, 0, 0};
    }

    bool visitInterfaces(InterfaceVisitor& visitor) override {
        if (!interfacesReadable) return false;
        for (const Interface& entry : interfaces) {
            visitor.visit(InterfaceEntry{entry.name, entry.linkLayer, entry.up, entry.loopback,
                                         entry.counters});
        }
        return true;
    }
    MemoryReading readMemory() override {
        ++memoryReadings;
        return MemoryReading{total, page, pages};
    }
};

}  // namespace nuvek
