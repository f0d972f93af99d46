#pragma once

#include <string>

namespace nuvek {

// One duration button of keep-awake; 0 minutes means without end.
struct KeepAwakeDurationOption {
    int minutes = 0;
    std::string title;

    bool operator==(const KeepAwakeDurationOption&) const = default;
};

}  // namespace nuvek
