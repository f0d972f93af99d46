#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nuvek {

// The machine's network and memory counters, read fresh on every call. Each reading may fail on
// its own; a failed reading is none (or false), never a made-up zero. Readings allocate nothing:
// a status timer calls them every second for the whole run. Not thread-safe.
class SystemStatistics {
  public:
    struct ByteCounters {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
    };
    // One entry of the interface list.
    struct InterfaceEntry {
        std::string_view name;  // empty: the entry has no name
        bool linkLayer = true;  // the entry is the interface itself (what carries counters)
        bool up = false;
        bool loopback = false;
        std::optional<ByteCounters> counters;  // none: the entry carries no counters
    };
    // Page counts of the virtual memory: memory of applications, memory the system cannot page
    // out, and compressed memory.
    struct PageCounts {
        std::uint64_t app = 0;
        std::uint64_t wired = 0;
        std::uint64_t compressed = 0;
    };

    // Called once per entry; the entry's name lives only during the call.
    class InterfaceVisitor {
      public:
        virtual void visit(const InterfaceEntry& entry) = 0;

      protected:
        ~InterfaceVisitor() = default;
    };

    virtual ~SystemStatistics() = default;

    // One reading of memory: its total, the page size and the page counts, each none when it
    // cannot be had.
    struct MemoryReading {
        std::optional<std::uint64_t> totalBytes;
        std::optional<std::uint64_t> pageSize;
        std::optional<PageCounts> pageCounts;
    };

    // Walks the interface list; false when it cannot be read (then nothing was visited).
    [[nodiscard]] virtual bool visitInterfaces(InterfaceVisitor& visitor) = 0;
    [[nodiscard]] virtual MemoryReading readMemory() = 0;
};

}  // namespace nuvek
