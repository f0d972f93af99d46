/*
 * Chooses the label for a tile by trimming the window title, comparing a lower-cased copy of it
 * with a short list of generic titles, and falling back to the application's name.
 */
#include "switcher/ClassicTabSwitcherTileTitle.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

std::string classicTabSwitcherTileTitle(const ClassicTabSwitcherAppSnapshot& app) {
    static constexpr std::array<std::string_view, 4> generic{"window", "untitled", "未命名窗口",
                                                             "无标题"};
    std::string trimmed = trimmedSwitcherText(app.windowTitle);
    if (trimmed.empty()) return app.name;
    // Only the copy is lowered: "UNTITLED" matches the list, while "Report" is shown with its
    // capital.
    std::string lower = trimmed;
    // The generic titles differ from others in ASCII letters only.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (std::find(generic.begin(), generic.end(), lower) != generic.end()) return app.name;
    return trimmed;
}

}  // namespace nuvek
