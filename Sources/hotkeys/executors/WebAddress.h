#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvek {

// A web-address rule's target as the address to open: trimmed, given "https://" when it has no
// "://", read as a URL (characters a URL may not hold refuse it; non-ASCII characters are
// percent-encoded) and accepted only with the scheme http, https or file (any letter case).
// Web addresses need a host. Nothing when the target is refused.
std::optional<std::string> webAddressToOpen(std::string_view target);

}  // namespace nuvek
