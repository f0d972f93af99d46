/*
 * Trims switcher text and picks a candidate's title from the result, so a title of blanks counts
 * as no title.
 */
#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

std::string trimmedSwitcherText(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    // Both ends are inclusive: for " ab " first is 1 and last is 2, giving length 2.
    return std::string(text.substr(first, last - first + 1));
}

std::string ClassicTabSwitcherWindowCandidate::displayTitle() const {
    std::string trimmed = trimmedSwitcherText(windowTitle);
    if (!trimmed.empty()) return trimmed;
    if (app.localizedName) return *app.localizedName;
    return "窗口";
}

}  // namespace nuvek
