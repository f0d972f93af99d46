#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// Binary property lists built byte by byte, for documents no well-behaved writer makes: U+0000
// in UTF-16 text, dates as arbitrary doubles.
namespace nuvek::test::bplist {

inline std::string bigEndian(std::uint64_t value, int bytes) {
    std::string out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFF));
    }
    return out;
}

// A marker with its count: in its low half below 15, else in a one-byte integer after it.
inline std::string marker(int type, std::size_t count) {
    if (count < 15) return std::string(1, static_cast<char>(type << 4 | count));
    return std::string{static_cast<char>(type << 4 | 0xF), '\x10', static_cast<char>(count)};
}

inline std::string ascii(const std::string& text) {
    return marker(0x5, text.size()) + text;
}
inline std::string utf16(const std::u16string& text) {
    std::string out = marker(0x6, text.size());
    for (char16_t unit : text) out += bigEndian(unit, 2);
    return out;
}
inline std::string date(double secondsSince2001) {
    return '\x33' + bigEndian(std::bit_cast<std::uint64_t>(secondsSince2001), 8);
}
// Fewer than 256 elements, each a one-byte reference; a dictionary lists its keys' references,
// then its values'.
inline std::string array(const std::vector<std::uint64_t>& refs) {
    std::string out = marker(0xA, refs.size());
    for (auto ref : refs) out += bigEndian(ref, 1);
    return out;
}
inline std::string dictionary(const std::vector<std::uint64_t>& keyRefs,
                              const std::vector<std::uint64_t>& valueRefs) {
    std::string out = marker(0xD, keyRefs.size());
    for (auto ref : keyRefs) out += bigEndian(ref, 1);
    for (auto ref : valueRefs) out += bigEndian(ref, 1);
    return out;
}

// The whole document, object 0 its root.
inline std::string document(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += bigEndian(out.size(), 4);
        out += object;
    }
    const std::uint64_t tableOffset = out.size();
    out += offsets;
    out += std::string(6, '\0') + static_cast<char>(4) + static_cast<char>(1);
    out += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
    return out;
}

// {key: value}
inline std::string oneEntry(const std::string& key, const std::string& value) {
    return document({dictionary({1}, {2}), key, value});
}

}  // namespace nuvek::test::bplist
