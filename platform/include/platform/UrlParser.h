#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// An absolute address taken apart by the same parser the network client uses, so that a check
// made on the parts holds for the request that follows.
struct ParsedUrl {
    std::string scheme;  // lower case
    std::string host;
    std::string path;  // dot segments removed, percent escapes kept
};

// None for text that is not an absolute address with a scheme and a host.
std::optional<ParsedUrl> parseUrl(std::string_view address);

}  // namespace nuvek
