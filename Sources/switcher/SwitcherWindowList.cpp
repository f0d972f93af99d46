/*
 * Reads the on-screen window list, keeps the standard windows and matches the switcher's windows
 * to positions in it. Small readers fetch the fields, giving an empty result where there is no
 * usable value, and the matching builds on them. ScanWindowList files a list once and then uses up
 * a position with each successful take, while windowRank searches a list for one candidate and
 * uses up nothing.
 */
#include "switcher/SwitcherWindowList.h"

#include <cmath>
#include <limits>
#include <map>

#include "hotkeys/executors/WindowAccess.h"

namespace nuvek {

namespace {

const WindowInfoValue* field(const WindowInfo& entry, std::string_view key) {
    auto it = entry.find(key);
    return it == entry.end() ? nullptr : &it->second;
}

std::optional<double> number(const WindowInfo& entry, std::string_view key) {
    const auto value = WindowAccess::numberValue(field(entry, key));
    // Infinity and NaN count as no number, so the later comparisons and integer casts see finite
    // values only.
    if (!value || !std::isfinite(value->value)) return std::nullopt;
    return value->value;
}

std::string text(const WindowInfo& entry, std::string_view key) {
    const auto* value = field(entry, key);
    const auto* string = value ? value->as<std::string>() : nullptr;
    return string ? *string : std::string();
}

bool isStandardVisible(const WindowInfo& entry) {
    // An entry with no usable layer, alpha or bounds is not rejected for that; a value has to be
    // there and fail its test.
    if (const auto layer = number(entry, windowinfo::layer); layer && *layer != 0) return false;
    if (const auto* alpha = field(entry, windowinfo::alpha)) {
        const auto value = WindowAccess::numberValue(alpha);
        // Written as a negation so that NaN fails too; read through number(), a NaN would look
        // absent and the entry would pass.
        if (value && !(value->value > 0)) return false;
    }
    const auto* boundsValue = field(entry, windowinfo::bounds);
    const auto* bounds = boundsValue ? boundsValue->as<WindowInfo>() : nullptr;
    // Once there are bounds, a side with no usable number counts as 0, so the entry fails the size
    // test.
    if (!bounds) return true;
    // A standardised rectangle: a negative extent counts by its size.
    const double width = std::fabs(number(*bounds, "Width").value_or(0));
    const double height = std::fabs(number(*bounds, "Height").value_or(0));
    return width >= 80 && height >= 60;
}

}  // namespace

std::vector<WindowInfo> standardVisibleWindowInfos(const WindowList* list) {
    if (!list) return {};
    auto all = list->copyWindowInfo(windowinfo::optionOnScreenOnly |
                                    windowinfo::optionExcludeDesktopElements);
    if (!all) return {};
    std::vector<WindowInfo> kept;
    kept.reserve(all->size());
    for (auto& entry : *all) {
        if (isStandardVisible(entry)) kept.push_back(std::move(entry));
    }
    return kept;
}

std::optional<std::int64_t> windowInfoNumber(const WindowInfo& entry) {
    const auto value = number(entry, windowinfo::number);
    // The bound sits just under the 64-bit limit of about 9.22e18, which keeps the cast defined; a
    // fraction is cut off toward zero.
    if (!value || std::fabs(*value) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::optional<std::int32_t> windowInfoPID(const WindowInfo& entry) {
    const auto value = number(entry, windowinfo::ownerPID);
    if (!value) return std::nullopt;
    // Cut before the range test, so 2147483647.5 still fits as 2147483647.
    const double truncated = std::trunc(*value);
    if (truncated < std::numeric_limits<std::int32_t>::min() ||
        truncated > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(truncated);
}

std::string windowInfoOwner(const WindowInfo& entry) {
    return text(entry, windowinfo::ownerName);
}

std::string windowInfoName(const WindowInfo& entry) {
    return text(entry, windowinfo::name);
}

std::int64_t indexForWindowInfo(const WindowInfo& entry, const std::vector<WindowInfo>& list) {
    const auto wanted = windowInfoNumber(entry);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (windowInfoNumber(list[i]) == wanted) return static_cast<std::int64_t>(i);
    }
    return -1;
}

ScanWindowList::ScanWindowList(std::vector<WindowInfo> list) {
    const std::size_t count = list.size();
    positions_.resize(count);
    taken_.assign(count, false);
    std::map<std::optional<std::int64_t>, std::int64_t> firstByNumber;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = windowInfoNumber(list[i]);
        // try_emplace keeps the first index seen for a number, so repeats share one position:
        // numbers 7, none, 7, none give 0, 1, 0, 1. Taking one entry thereby takes its repeats.
        positions_[i] =
            firstByNumber.try_emplace(number, static_cast<std::int64_t>(i)).first->second;
        if (number) byNumber_[*number].entries.push_back(i);
        const auto pid = windowInfoPID(list[i]);
        // Without a pid the entry can be matched by its number only.
        if (!pid) continue;
        byOwner_[*pid].entries.push_back(i);
        const std::string name = trimmedSwitcherText(windowInfoName(list[i]));
        if (!name.empty()) byOwnerTitle_[ownerTitleKey(*pid, name)].entries.push_back(i);
    }
}

std::string ScanWindowList::ownerTitleKey(std::int32_t pid, std::string_view trimmedTitle) {
    std::string key = std::to_string(pid);
    key += '\n';  // no trimmed title starts with a line break
    key += trimmedTitle;
    return key;
}

// Files hold list indices while taken_ goes by position, so an entry taken through one file is
// skipped in the others as well.
std::optional<std::int64_t> ScanWindowList::takeFirstFree(File& file) {
    // Taken positions stay taken for the whole scan: an entry passed over is never free again.
    while (file.next < file.entries.size() &&
           taken_[static_cast<std::size_t>(positions_[file.entries[file.next]])]) {
        ++file.next;
    }
    if (file.next == file.entries.size()) return std::nullopt;
    const std::int64_t position = positions_[file.entries[file.next]];
    taken_[static_cast<std::size_t>(position)] = true;
    return position;
}

std::optional<std::int64_t> ScanWindowList::take(std::int32_t pid,
                                                 std::optional<std::int64_t> windowNumber,
                                                 std::string_view title) {
    // Goes from the most exact match to the loosest. A number whose entry is already taken does
    // not end the search: the window goes on to its title, then to the first free entry of its
    // pid.
    if (windowNumber) {
        if (const auto file = byNumber_.find(*windowNumber); file != byNumber_.end()) {
            if (const auto position = takeFirstFree(file->second)) return position;
        }
    }
    const std::string trimmed = trimmedSwitcherText(title);
    if (!trimmed.empty()) {
        if (const auto file = byOwnerTitle_.find(ownerTitleKey(pid, trimmed));
            file != byOwnerTitle_.end()) {
            if (const auto position = takeFirstFree(file->second)) return position;
        }
    }
    if (const auto file = byOwner_.find(pid); file != byOwner_.end()) {
        return takeFirstFree(file->second);
    }
    return std::nullopt;
}

// Tries number, title and owner in the same order as take but marks nothing, so two candidates can
// get the same rank. The title is displayTitle, so an untitled window is looked up by its
// application's name before the pid alone decides.
std::optional<std::int64_t> windowRank(const ClassicTabSwitcherWindowCandidate& candidate,
                                       const std::vector<WindowInfo>& list) {
    const std::int32_t pid = candidate.app.processIdentifier;
    if (candidate.windowNumber) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (windowInfoNumber(list[i]) == candidate.windowNumber) {
                return static_cast<std::int64_t>(i);
            }
        }
    }
    const std::string title = trimmedSwitcherText(candidate.displayTitle());
    if (!title.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (windowInfoPID(list[i]) == pid &&
                trimmedSwitcherText(windowInfoName(list[i])) == title) {
                return static_cast<std::int64_t>(i);
            }
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (windowInfoPID(list[i]) == pid) return static_cast<std::int64_t>(i);
    }
    return std::nullopt;
}

}  // namespace nuvek
