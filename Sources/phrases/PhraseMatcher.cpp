#include "phrases/PhraseMatcher.h"

#include <algorithm>

#include "text/TextGraphemes.h"

namespace nuvek {

void PhraseMatcher::rebuild(const std::vector<PhraseItem>& phrases,
                            const TextGraphemes& graphemes) {
    candidates_.clear();
    byLastUnit_.clear();
    for (const auto& phrase : phrases) {
        if (!phrase.enabled || phrase.output.empty()) continue;
        std::u16string trigger = TextGraphemes::utf16(phrase.normalizedTrigger());
        if (trigger.empty()) continue;
        const std::size_t characters = graphemes.count(trigger);
        candidates_.push_back(PhraseCandidate{phrase, std::move(trigger), characters});
    }
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const PhraseCandidate& a, const PhraseCandidate& b) {
                         return a.characters > b.characters;
                     });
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
