#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "phrases/PhraseItem.h"
#include "phrases/PhraseTypingBuffer.h"

namespace nuvek {

class TextGraphemes;

// One phrase the expander may expand, with its normalised trigger as it is compared.
struct PhraseCandidate {
    PhraseItem phrase;
    std::u16string trigger;      // the normalised trigger
    std::size_t characters = 0;  // its length in characters
};

// The expansion list: the enabled phrases with a trigger and an output, longest trigger first,
// phrases of equal length in the model's order. The first of them whose trigger ends the typed
// buffer wins. An index by the trigger's last code unit finds that winner without walking the
// whole list: every trigger that ends the buffer ends in the buffer's last unit, and each
// bucket keeps the list's order.
class PhraseMatcher {
  public:
    void rebuild(const std::vector<PhraseItem>& phrases, const TextGraphemes& graphemes);

    bool empty() const { return candidates_.empty(); }
    const std::vector<PhraseCandidate>& candidates() const { return candidates_; }

    // The winner, through the index; none when no trigger ends the buffer. Allocates nothing.
    const PhraseCandidate* match(const PhraseTypingBuffer& buffer) const;
    // The same answer by walking the whole list.
    const PhraseCandidate* matchByWalk(const PhraseTypingBuffer& buffer) const;

  private:
    std::vector<PhraseCandidate> candidates_;
    std::unordered_map<char16_t, std::vector<std::uint32_t>> byLastUnit_;
};

}  // namespace nuvek
