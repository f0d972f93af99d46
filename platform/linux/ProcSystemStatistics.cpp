#include "platform/linux/ProcSystemStatistics.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace nuvek {

namespace proc_text {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The next whitespace-separated number of `text` from `at`; none when the next word is not one.
std::optional<std::uint64_t> nextNumber(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    std::uint64_t value = 0;
    const auto [rest, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || (rest != text.data() + text.size() && !isBlank(*rest))) {
        return std::nullopt;
    }
    at = static_cast<std::size_t>(rest - text.data());
    return value;
}

}  // namespace

NetDevLine netDevLine(std::string_view line) {
    const auto colon = line.find(':');
    NetDevLine result{trimmed(line.substr(0, colon)), std::nullopt};
    // Received: bytes packets errs drop fifo frame compressed multicast; then sent: bytes ...
    const std::string_view numbers = line.substr(colon + 1);
    std::size_t at = 0;
    std::uint64_t fields[9] = {};
    for (std::uint64_t& field : fields) {
        const auto number = nextNumber(numbers, at);
        if (!number) return result;
        field = *number;
    }
    result.counters = SystemStatistics::ByteCounters{fields[0], fields[8]};
    return result;
}

std::optional<std::uint64_t> meminfoBytes(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') {
            continue;
        }
        std::size_t digits = name.size() + 1;
        const auto kilobytes = nextNumber(line.substr(0, line.find(" kB")), digits);
        // Every figure this reads is in kB; so large a number it would overflow is not one.
        if (!kilobytes || *kilobytes > (~0ULL >> 10)) return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

// The memory figures are the system's page counts:
// - app: AnonPages, the anonymous memory of processes (the heap and stack of applications);
// - wired, memory that cannot be paged out: Unevictable (locked pages) + SUnreclaim (kernel slab
//   that cannot be freed) + KernelStack + PageTables;
// - compressed: Zswap, what the compressed swap cache holds in memory (0 without zswap).
// A figure missing from an older kernel counts as 0; without AnonPages the text is not meminfo.
std::optional<SystemStatistics::PageCounts> pageCountsFromMeminfo(std::string_view text,
                                                                  std::uint64_t pageSize) {
    const auto app = meminfoBytes(text, "AnonPages");
    if (!app || pageSize == 0) return std::nullopt;
    const auto orZero = [&](std::string_view name) { return meminfoBytes(text, name).value_or(0); };
    const std::uint64_t wired =
        orZero("Unevictable") + orZero("SUnreclaim") + orZero("KernelStack") + orZero("PageTables");
    return SystemStatistics::PageCounts{*app / pageSize, wired / pageSize,
                                        orZero("Zswap") / pageSize};
}

}  // namespace proc_text

ProcSystemStatistics::ProcSystemStatistics(const std::filesystem::path& procRoot)
    : netDev_{procRoot / "net" / "dev"}, meminfo_{procRoot / "meminfo"} {
    if (const long size = ::sysconf(_SC_PAGESIZE); size > 0) {
        pageSize_ = static_cast<std::uint64_t>(size);
    }
}

ProcSystemStatistics::~ProcSystemStatistics() {
    for (const int descriptor : {netDev_.descriptor, meminfo_.descriptor, socket_}) {
        if (descriptor >= 0) ::close(descriptor);
    }
}

std::optional<std::string_view> ProcSystemStatistics::readWhole(KeptFile& file, char* buffer,
                                                                std::size_t size) {
    if (file.descriptor < 0) file.descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.descriptor < 0) return std::nullopt;
    // The kernel makes the text again when it is read from the start.
    if (::lseek(file.descriptor, 0, SEEK_SET) != 0) return std::nullopt;
    std::size_t length = 0;
    while (length < size) {
        const ssize_t got = ::read(file.descriptor, buffer + length, size - length);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    std::string_view text(buffer, length);
    if (length == size) text = text.substr(0, text.rfind('\n') + 1);
    return text;
}

void ProcSystemStatistics::readFlags(std::string_view name, bool& up, bool& loopback) {
    up = false;
    loopback = false;
    if (name.size() >= IFNAMSIZ) return;
    if (socket_ < 0) socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return;
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    if (::ioctl(socket_, SIOCGIFFLAGS, &request) != 0) return;
    up = (request.ifr_flags & IFF_UP) != 0;
    loopback = (request.ifr_flags & IFF_LOOPBACK) != 0;
}

bool ProcSystemStatistics::visitInterfaces(InterfaceVisitor& visitor) {
    const auto text = readWhole(netDev_, netDevBuffer_.data(), netDevBuffer_.size());
    if (!text) return false;
    proc_text::forEachNetDevLine(*text, [&](const proc_text::NetDevLine& line) {
        InterfaceEntry entry{line.name, true, false, false, line.counters};
        readFlags(line.name, entry.up, entry.loopback);
        visitor.visit(entry);
    });
    return true;
}

SystemStatistics::MemoryReading ProcSystemStatistics::readMemory() {
    MemoryReading reading{std::nullopt, pageSize_, std::nullopt};
    const auto text = readWhole(meminfo_, meminfoBuffer_.data(), meminfoBuffer_.size());
    if (!text) return reading;
    reading.totalBytes = proc_text::meminfoBytes(*text, "MemTotal");
    if (pageSize_) reading.pageCounts = proc_text::pageCountsFromMeminfo(*text, *pageSize_);
    return reading;
}

}  // namespace nuvek
