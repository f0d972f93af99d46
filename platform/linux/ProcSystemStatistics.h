#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/SystemStatistics.h"

namespace nuvek {

// The counters of the Linux kernel: interface names and byte counters from <proc>/net/dev, the
// interfaces' flags by SIOCGIFFLAGS on a kept socket, memory from <proc>/meminfo. The two files
// and the socket are opened once and kept (a descriptor that fails to open is tried again at the
// next reading), and their text is read into buffers made with the object, so a reading neither
// allocates nor grows the process's descriptors. Not thread-safe.
class ProcSystemStatistics final : public SystemStatistics {
  public:
    explicit ProcSystemStatistics(const std::filesystem::path& procRoot = "/proc");
    ~ProcSystemStatistics() override;
    ProcSystemStatistics(const ProcSystemStatistics&) = delete;
    ProcSystemStatistics& operator=(const ProcSystemStatistics&) = delete;

    bool visitInterfaces(InterfaceVisitor& visitor) override;
    // One read of meminfo gives all three.
    MemoryReading readMemory() override;

  private:
    struct KeptFile {
        std::filesystem::path path;
        int descriptor = -1;
    };
    // The whole text of the file, or none when it cannot be read. Only complete lines count: a
    // file larger than the buffer loses its last lines, not half of one.
    std::optional<std::string_view> readWhole(KeptFile& file, char* buffer, std::size_t size);
    // up and loopback of the named interface; both false when the kernel does not say.
    void readFlags(std::string_view name, bool& up, bool& loopback);

    KeptFile netDev_;
    KeptFile meminfo_;
    int socket_ = -1;
    std::optional<std::uint64_t> pageSize_;
    std::array<char, 65536> netDevBuffer_{};
    std::array<char, 16384> meminfoBuffer_{};
};

// The parts of the two texts, apart for tests.
namespace proc_text {

// Each interface line of net/dev: its name, and its received and sent byte counters (none when
// the line's numbers are not all there).
struct NetDevLine {
    std::string_view name;
    std::optional<SystemStatistics::ByteCounters> counters;
};
// Calls `each` for every line of `text` with an interface name followed by ':'.
template <class Each>
void forEachNetDevLine(std::string_view text, Each&& each);
// The value of the meminfo line "Name:   123 kB", in bytes; none when the line is missing or
// its number is not one.
std::optional<std::uint64_t> meminfoBytes(std::string_view text, std::string_view name);
// How meminfo maps onto the page counts (see ProcSystemStatistics.cpp); none without AnonPages.
std::optional<SystemStatistics::PageCounts> pageCountsFromMeminfo(std::string_view text,
                                                                  std::uint64_t pageSize);
NetDevLine netDevLine(std::string_view line);

template <class Each>
void forEachNetDevLine(std::string_view text, Each&& each) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const auto colon = line.find(':');
        // The two heading lines have a '|' before any ':'.
        if (colon == std::string_view::npos ||
            line.substr(0, colon).find('|') != std::string_view::npos) {
            continue;
        }
        each(netDevLine(line));
    }
}

}  // namespace proc_text

}  // namespace nuvek
