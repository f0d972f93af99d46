/*
 * Builds the ordered candidate list and finds the phrase whose trigger ends the typed text. The
 * index stores positions in that list, so a rebuild replaces both together, and a pointer returned
 * by a lookup holds only until the next rebuild.
 */
#include "phrases/PhraseMatcher.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "text/TextGraphemes.h"

namespace nuvek {

void PhraseMatcher::rebuild(const std::vector<PhraseItem>& phrases,
                            const TextGraphemes& graphemes) {
    byLastUnit_.clear();
    std::vector<PhraseCandidate> found;
    found.reserve(phrases.size());
    for (const auto& phrase : phrases) {
        if (!phrase.enabled || phrase.output.empty()) continue;
        std::u16string trigger = TextGraphemes::utf16(phrase.normalizedTrigger());
        if (trigger.empty()) continue;
        const std::size_t characters = graphemes.count(trigger);
        found.push_back(PhraseCandidate{phrase, std::move(trigger), characters});
    }
    // Sorting positions, not the candidates themselves: each candidate is a phrase of several
    // strings, and a merge sort moves every element many times.
    std::vector<std::uint32_t> order(found.size());
    std::iota(order.begin(), order.end(), 0U);
    // Stability keeps the model's order among equal lengths: lengths 2, 4, 2 give the order 1, 0,
    // 2.
    std::stable_sort(order.begin(), order.end(), [&found](std::uint32_t a, std::uint32_t b) {
        return found[a].characters > found[b].characters;
    });
    candidates_.clear();
    candidates_.reserve(found.size());
    for (const std::uint32_t index : order) candidates_.push_back(std::move(found[index]));
    // Ascending positions put longer triggers first in each bucket. The last unit exists because
    // empty triggers were skipped above.
    for (std::uint32_t i = 0; i < candidates_.size(); ++i) {
        byLastUnit_[candidates_[i].trigger.back()].push_back(i);
    }
}

const PhraseCandidate* PhraseMatcher::match(const PhraseTypingBuffer& buffer) const {
    const std::u16string_view typed = buffer.text();
    if (typed.empty()) return nullptr;
    const auto bucket = byLastUnit_.find(typed.back());
    if (bucket == byLastUnit_.end()) return nullptr;
    for (const std::uint32_t index : bucket->second) {
        // With “dz” and “ppdz” both in the bucket for “z”, typing “ppdz” reaches the longer
        // trigger first and returns it.
        if (buffer.endsWithCharacters(candidates_[index].trigger)) return &candidates_[index];
    }
    return nullptr;
}

const PhraseCandidate* PhraseMatcher::matchByWalk(const PhraseTypingBuffer& buffer) const {
    for (const auto& candidate : candidates_) {
        if (buffer.endsWithCharacters(candidate.trigger)) return &candidate;
    }
    return nullptr;
}

}  // namespace nuvek
