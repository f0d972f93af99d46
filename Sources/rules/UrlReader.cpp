/*
 * Turns text into the parts of an absolute URL, with two small text helpers beside it. The whole
 * text is first checked and escaped, so the later cuts work on ASCII only. Then the scheme comes
 * off the front, the fragment and the query off the back, and the remainder is split into
 * authority and path. A step that fails makes the whole reading fail; a half-filled result is not
 * returned.
 */
#include "rules/UrlReader.h"

namespace nuvek {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Characters a URL holds as they are (unreserved and reserved ones).
bool isURLCharacter(char c) {
    if (isUnreserved(c)) return true;
    constexpr std::string_view reserved = ":/?#[]@!$&'()*+,;=";
    return reserved.find(c) != std::string_view::npos;
}

// The byte is unsigned so that the shift gives an index from 0 to 15; a negative char would index
// before the table. 0xE4 gives the digits 14 and 4, "%E4".
void appendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

// The URL text with non-ASCII bytes percent-encoded; nothing when a character cannot be in a
// URL.
std::optional<std::string> encoded(std::string_view text) {
    std::string url;
    url.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            appendEscaped(url, byte);
        } else if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return std::nullopt;
            }
            // An existing escape is copied, not escaped again, so "%20" does not become "%2520".
            // Its two digits pass the next rounds as ordinary URL characters.
            url += c;
        } else if (isURLCharacter(c)) {
            url += c;
        } else {
            return std::nullopt;
        }
    }
    return url;
}

// The length of the scheme at the start of `url`: letters, then letters, digits, "+-.", ending
// at the first ':'. 0 when there is none.
std::size_t schemeLength(std::string_view url) {
    const std::size_t colon = url.find(':');
    // A colon further on does not make a scheme: in "a/b:c" the colon is found, but the slash
    // before it fails the check below.
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return 0;
    for (char c : url.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return colon;
}

// Splits "[user@]host[:port]" into the parts; false when the port is not digits.
bool readAuthority(std::string_view authority, UrlParts& parts) {
    // The last '@' divides, so "a@b@host" gives the user "a@b" and the host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.user = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::size_t hostEnd = authority.size();
    // A bracketed host holds colons of its own, so the port is looked for only after the bracket:
    // "[::1]:80" gives the host "[::1]", brackets kept, and the port "80".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        hostEnd = close + 1;
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        hostEnd = colon;
    }
    parts.host = std::string(authority.substr(0, hostEnd));
    std::string_view rest = authority.substr(hostEnd);
    if (rest.empty()) return true;
    if (!rest.starts_with(':')) return false;
    rest.remove_prefix(1);
    // "host:" passes with an empty port. The digits stay text and are not checked against a range.
    for (char c : rest) {
        if (!isDigit(c)) return false;
    }
    parts.port = std::string(rest);
    return true;
}

}  // namespace

std::optional<UrlParts> readUrl(std::string_view text) {
    auto url = encoded(text);
    if (!url) return std::nullopt;
    const std::size_t schemeEnd = schemeLength(*url);
    if (schemeEnd == 0) return std::nullopt;

    UrlParts parts;
    parts.scheme = url->substr(0, schemeEnd);
    std::string_view rest = std::string_view(*url).substr(schemeEnd + 1);
    // The fragment is cut before the query because it may hold a '?': "x:a#b?c" has the fragment
    // "b?c" and no query.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        parts.hasFragment = true;
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        parts.hasQuery = true;
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (!readAuthority(rest.substr(0, slash), parts)) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    parts.path = std::string(rest);
    // Moved last: `rest` is a view into this string, so the path must have been copied out before.
    parts.text = std::move(*url);
    return parts;
}

std::string percentEncodedComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Goes byte by byte, so one multi-byte character gives several escapes. Unlike in readUrl, a
    // '%' is escaped too: "%20" becomes "%2520".
    for (char c : text) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            appendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace nuvek
