/*
 * Reads /proc/meminfo into a stack buffer, picks out two fields and derives the use and pressure
 * figures from them.
 */
#include "platform/linux/SystemMemorySample.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <optional>

namespace nuvek {

namespace {

// The value of a "Name:   123 kB" line, in bytes.
std::optional<std::uint64_t> kilobytesField(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline makes find() return npos, which min() turns into the end
        // of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name directly, so a longer field name with the same beginning
        // does not match.
        if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') {
            continue;
        }
        std::size_t digits = name.size() + 1;
        while (digits < line.size() && line[digits] == ' ') ++digits;
        std::uint64_t kilobytes = 0;
        const auto [rest, error] =
            std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
        if (error != std::errc() || rest == line.data() + digits) return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

}  // namespace

MemoryFigures memoryFiguresFromMeminfo(std::string_view meminfo) {
    const auto total = kilobytesField(meminfo, "MemTotal");
    const auto available = kilobytesField(meminfo, "MemAvailable");
    // A zero total would be divided by below.
    if (!total || !available || *total == 0) return MemoryFigures{};
    MemoryFigures figures;
    figures.totalBytes = *total;
    // The values are unsigned, so more available than total would wrap to a huge figure.
    figures.usedBytes = *available >= *total ? 0 : *total - *available;
    const double availableShare = static_cast<double>(*available) / static_cast<double>(*total);
    // With 3,200,000 of 16,000,000 kB available the share is 0.20, giving "偏高".
    figures.pressureTitle = availableShare < 0.10   ? "紧张"
                            : availableShare < 0.25 ? "偏高"
                                                    : "正常";
    return figures;
}

MemoryFigures sampleSystemMemory() {
    char buffer[4096];
    const int file = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (file < 0) return MemoryFigures{};
    std::size_t length = 0;
    // One read may return only part of the text, so it repeats until the end, an error or a full
    // buffer.
    while (length < sizeof buffer) {
        const ssize_t got = ::read(file, buffer + length, sizeof buffer - length);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(file);
    return memoryFiguresFromMeminfo(std::string_view(buffer, length));
}

}  // namespace nuvek
