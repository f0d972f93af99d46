/*
 * Puts triggers into comparable form; inner blanks differ: “ PP dz ” becomes “pp dz” as a stored
 * trigger but “ppdz” as field input.
 */
#include "phrases/PhraseItem.h"

#include "text/TextFolding.h"
#include "text/TextGraphemes.h"

namespace nuvek {

std::string PhraseItem::normalizedTrigger() const {
    return TextFolding::lowercased(TextGraphemes::trimmedWhitespace(trigger));
}

std::string normalizedTriggerInput(std::string_view typed) {
    std::string text = TextGraphemes::trimmedWhitespace(typed);
    std::erase(text, ' ');
    return TextFolding::lowercased(text);
}

}  // namespace nuvek
