#pragma once

#include <string>

namespace nuvek {

// One text phrase: typing `trigger` inserts `output`.
struct PhraseItem {
    std::string id;
    std::string trigger;
    std::string output;
    bool enabled = false;
    std::string note;

    bool operator==(const PhraseItem&) const = default;
};

}  // namespace nuvek
