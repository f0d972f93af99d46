#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuvek {

// A byte count as text in a fixed buffer, for code that must not allocate.
struct ByteCountText {
    char text[32] = {};
    std::string_view view() const { return text; }
};

// A byte count for people, 1024-based: "0 KB", "512 KB", "1.5 MB", "16.0 GB"; the memory item
// and the status page show the same text.
ByteCountText byteCountText(std::uint64_t bytes);
std::string formatBytes(std::uint64_t bytes);

}  // namespace nuvek
