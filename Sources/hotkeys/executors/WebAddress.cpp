#include "hotkeys/executors/WebAddress.h"

#include <string>

#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters a URL holds as they are (unreserved and reserved ones).
bool isURLCharacter(char c) {
    if (isAlpha(c) || isDigit(c)) return true;
    constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    return allowed.find(c) != std::string_view::npos;
}

// The URL text with non-ASCII bytes percent-encoded; nothing when a character cannot be in a
// URL (blanks, control characters, quotes, angle brackets, a stray percent sign, ...).
std::optional<std::string> encoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        } else if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return std::nullopt;
            }
            url += c;
        } else if (isURLCharacter(c)) {
            url += c;
        } else {
            return std::nullopt;
        }
    }
    return url;
}

// The scheme, lower-cased: the letters before the first ':' when they form one; else empty.
std::string schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

// The host of "scheme://[user@]host[:port]/...", empty when there is none.
std::string_view hostOf(std::string_view url, std::size_t schemeLength) {
    std::string_view rest = url.substr(schemeLength + 1);
    if (!rest.starts_with("//")) return {};
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    if (!rest.starts_with('[')) rest = rest.substr(0, rest.find(':'));
    return rest;
}

}  // namespace

std::optional<std::string> webAddressToOpen(std::string_view target) {
    std::string text(trimWhitespace(target));
    if (text.find("://") == std::string::npos) text = "https://" + text;
    auto url = encoded(text);
    if (!url) return std::nullopt;
    const std::string scheme = schemeOf(*url);
    if (scheme == "file") return url;
    if (scheme != "http" && scheme != "https") return std::nullopt;
    if (hostOf(*url, scheme.size()).empty()) return std::nullopt;
    return url;
}

}  // namespace nuvek
