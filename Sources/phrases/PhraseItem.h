#pragma once

#include <string>
#include <string_view>

namespace nuvek {

// One text phrase: typing `trigger` anywhere inserts `output`.
struct PhraseItem {
    std::string id;
    std::string trigger;
    std::string output;
    bool enabled = false;
    std::string note;  // stored and carried along, never shown

    bool operator==(const PhraseItem&) const = default;

    // The trigger as the expander compares it: white space and line breaks removed at both ends,
    // then lower-cased. The stored trigger keeps what the user entered.
    std::string normalizedTrigger() const;
};

// The abbreviation field's form of what the user typed: white space and line breaks removed at
// both ends, every blank (U+0020) inside removed, the rest lower-cased. The field never shows a
// blank or a capital once an edit is stored.
std::string normalizedTriggerInput(std::string_view typed);

}  // namespace nuvek
