/*
 * Parses build numbers strictly, with 0 standing for whatever cannot be read.
 */
#include "shell/AppUpdateManifest.h"

#include <charconv>

namespace nuvek {

std::int64_t decimalBuildNumber(std::string_view text) {
    // from_chars takes a minus but no plus: "+57" becomes "57".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace nuvek
