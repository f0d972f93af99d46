#pragma once

#include <string>
#include <string_view>

namespace nuvek {

// The texts of the range in order with the separator between each two; empty for an empty
// range. Empty texts count as parts like any other.
template <class Range>
std::string joined(const Range& parts, std::string_view separator) {
    std::string text;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) text += separator;
        text += part;
        first = false;
    }
    return text;
}

}  // namespace nuvek
