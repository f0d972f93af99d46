/*
 * Turns a filesystem path into a file URL, one byte of the normalized absolute path at a time.
 */
#include "rules/FileUrl.h"

#include <system_error>

namespace nuvek {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // The unsigned type keeps `c >> 4` within 0 to 15 for bytes above 0x7F; a blank, 0x20, becomes
    // "%20".
    for (unsigned char c : absolute.lexically_normal().string()) {
        if (isUnreserved(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace nuvek
