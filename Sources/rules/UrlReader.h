#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// An absolute URL taken apart. Scheme and host are kept as written (no case folding): callers
// that compare them decide how.
struct UrlParts {
    std::string text;      // the whole URL, non-ASCII bytes percent-encoded
    std::string scheme;    // before the first ':'
    std::string user;      // before '@' in the authority; empty without one
    std::string host;      // empty when the URL has no "//" authority or it names no host
    std::string port;      // digits after the host's ':'; empty without one
    std::string path;      // from the first '/' after the authority (or after the scheme)
    std::string query;     // after '?', without it
    std::string fragment;  // after '#', without it
    bool hasQuery = false;
    bool hasFragment = false;

    bool operator==(const UrlParts&) const = default;
};

// The one reader of URLs in the program: nothing when the text has no scheme or holds a
// character a URL may not hold (blanks, control characters, quotes, angle brackets, a percent
// sign not followed by two hexadecimal digits, a port that is not digits). Non-ASCII bytes are
// percent-encoded, as a browser's address field does.
std::optional<UrlParts> readUrl(std::string_view text);

// `text` with every byte outside the unreserved characters (letters, digits, "-._~")
// percent-encoded in upper-case hexadecimal: a query value that arrives as typed.
std::string percentEncodedComponent(std::string_view text);

// ASCII letter case folded for comparisons of schemes.
std::string asciiLowercased(std::string_view text);

}  // namespace nuvek
