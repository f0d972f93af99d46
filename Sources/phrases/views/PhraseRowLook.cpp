/*
 * Gives the colours and border of a phrase row in a fixed state and blends two such looks for a
 * transition. Selection wins over hovering where both are set.
 */
#include "phrases/views/PhraseRowLook.h"

#include "ui/Theme.h"

namespace nuvek {

PhraseRowLook phraseRowLook(bool selected, bool hovering) {
    if (selected) {
        return {Theme::opacity(Theme::accent(), 0.12), Theme::opacity(Theme::teal(), 0.055), false,
                Theme::opacity(Theme::accent(), 0.45), 1.5};
    }
    if (hovering) {
        return {Theme::opacity(Theme::glowBlue(), 0.045), Theme::white(0.92), false,
                Theme::white(0.7), 1};
    }
    return {Theme::opacity(Theme::surface(), 0.92), Theme::white(0.72), true, Theme::white(0.7), 1};
}

PhraseRowLook mixedLook(const PhraseRowLook& from, const PhraseRowLook& to, double progress) {
    if (progress <= 0) return from;
    if (progress >= 1) return to;
    // The gradient's direction cannot be blended, so it switches at 0.5; a border going from 1 to
    // 1.5 is 1.25 wide at that point.
    return {Theme::mix(from.from, to.from, progress), Theme::mix(from.to, to.to, progress),
            progress < 0.5 ? from.diagonal : to.diagonal,
            Theme::mix(from.border, to.border, progress),
            from.borderWidth + (to.borderWidth - from.borderWidth) * progress};
}

}  // namespace nuvek
