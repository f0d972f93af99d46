/*
 * Walks the running applications one after another, reads their windows through the accessibility
 * interface and matches them with the list of visible windows. An application that yields no
 * usable window can get a single fallback entry instead. Counts and reasons are gathered in the
 * inventory along the way. A time budget may end the walk early, and whatever was found by then is
 * still sorted and returned.
 */
#include "switcher/CandidateScan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "switcher/SwitcherWindowList.h"
#include "text/TextCollation.h"

namespace nuvek {

namespace {

// The largest value, so that candidates without a rank sort behind those that have one.
constexpr std::int64_t kUnranked = std::numeric_limits<std::int64_t>::max();

// A missing service, a failed read and a value of another type all give an empty string, so
// callers cannot tell them from a text that is really empty.
std::string axString(const AccessibilityElements* elements, const AXElement& element,
                     std::string_view attribute) {
    if (!elements) return {};
    const auto result = elements->copyAttributeValue(element, attribute);
    if (!result.succeeded()) return {};
    const auto* text = result.value.as<std::string>();
    return text ? *text : std::string();
}

// Only a value that was read and is true counts; a window whose minimised state cannot be read is
// treated as not minimised.
bool axBool(const AccessibilityElements* elements, const AXElement& element,
            std::string_view attribute) {
    if (!elements) return false;
    const auto result = elements->copyAttributeValue(element, attribute);
    const auto* flag = result.succeeded() ? result.value.as<bool>() : nullptr;
    return flag && *flag;
}

std::optional<std::int64_t> axInteger(const AccessibilityElements* elements,
                                      const AXElement& element, std::string_view attribute) {
    if (!elements) return std::nullopt;
    const auto result = elements->copyAttributeValue(element, attribute);
    const auto* number = result.succeeded() ? result.value.as<double>() : nullptr;
    // The number arrives as a double. NaN, infinities and values near or beyond the 64-bit limit
    // of about 9.22e18 are refused, because converting them to an integer would be undefined.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

// The process identifier keeps two running copies of one application apart. With identifier
// "com.example.app" and pid 123 this gives "com.example.app-123-", without an identifier
// "pid:123-123-".
std::string idPrefix(const RunningApplication& app) {
    const std::string pid = std::to_string(app.processIdentifier);
    return (app.bundleIdentifier ? *app.bundleIdentifier : "pid:" + pid) + '-' + pid + '-';
}

bool hasName(const RunningApplication& app) {
    return app.localizedName && !app.localizedName->empty();
}

}  // namespace

// A title is enough, even for a minimised window or one that is not on screen. A window with a
// blank title must be on screen and not minimised, as the user could not recognise it otherwise.
bool isSwitchableWindow(std::string_view title, bool minimized,
                        std::optional<std::int64_t> visibleRank) {
    if (!trimmedSwitcherText(title).empty()) return true;
    return !minimized && visibleRank.has_value();
}

// Meant for windows that isSwitchableWindow() refused. Their title is then known to be blank, so
// the minimised state alone picks the reason.
std::string filteredWindowReason(std::string_view, bool minimized, std::optional<std::int64_t>) {
    return minimized ? "window_minimized_no_title" : "window_no_title_no_visible_match";
}

std::int64_t activationRank(const RunningApplication& app,
                            const std::vector<std::string>& activationOrder) {
    if (!app.bundleIdentifier) return kUnranked;
    const auto it =
        std::find(activationOrder.begin(), activationOrder.end(), *app.bundleIdentifier);
    // The index is the rank: in the order {a, b} application b gets 1, and a smaller number means
    // more recently activated.
    return it == activationOrder.end() ? kUnranked : it - activationOrder.begin();
}

void orderCandidates(std::vector<CandidateRef>& candidates,
                     const std::vector<std::string>& activationOrder,
                     const TextCollation& collation) {
    // Keys made once per candidate: collation keys compare as plain bytes.
    using Key = std::tuple<std::int64_t, bool, std::int64_t, std::string, std::string>;
    std::vector<std::pair<Key, CandidateRef>> keyed;
    keyed.reserve(candidates.size());
    for (auto& candidate : candidates) {
        // The tuple compares from left to right, so a later field matters only when all earlier
        // ones are equal. Since false sorts before true, unminimised windows come first.
        // Activation mostly decides among windows without a visible rank, as these share the same
        // first field.
        Key key{candidate->visibleRank.value_or(kUnranked), candidate->isMinimized,
                activationRank(candidate->app, activationOrder),
                collation.sortKey(candidate->app.localizedName.value_or("")),
                collation.sortKey(candidate->displayTitle())};
        // Moving leaves an empty pointer in the input vector; the loop at the end refills every
        // slot, so nothing may return in between.
        keyed.emplace_back(std::move(key), std::move(candidate));
    }
    // Compares the keys alone; comparing whole pairs would fall back on the pointers and order
    // equal candidates by address.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) candidates[i] = std::move(keyed[i].second);
}

CandidateRefreshSnapshot scanWindowCandidates(const WindowAccess& access, const Clock& clock,
                                              const TextCollation& collation,
                                              const CandidateScanRequest& request) {
    CandidateRefreshSnapshot snapshot;
    CandidateInventory& inventory = snapshot.inventory;
    const auto& services = access.services();
    const AccessibilityElements* elements = services.elements.get();
    ScanWindowList visible(standardVisibleWindowInfos(services.windowList.get()));

    std::vector<RunningApplication> apps;
    if (services.workspace) apps = services.workspace->runningApplications();
    // Ended applications go before the first count, so they appear neither in the raw number nor
    // among the filtered reasons.
    std::erase_if(apps, [](const RunningApplication& app) { return app.isTerminated; });
    inventory.rawRunningAppCount = static_cast<int>(apps.size());
    std::vector<RunningApplication> regular;
    for (const auto& app : apps) {
        if (app.activationPolicy != ActivationPolicy::regular) {
            ++inventory.filteredAppCount;
            inventory.recordFiltered("app_non_regular", app, "");
        } else if (!hasName(app)) {
            ++inventory.filteredAppCount;
            inventory.recordFiltered("app_no_name", app, "");
        } else {
            regular.push_back(app);
        }
    }
    inventory.regularAppCount = static_cast<int>(regular.size());
    snapshot.appCount = inventory.regularAppCount;

    std::vector<CandidateRef> found;
    for (const auto& app : regular) {
        const double appStartedAt = clock.uptime();
        const auto windows = access.axWindows(app);
        snapshot.windowCount += static_cast<int>(windows.size());
        inventory.rawWindowCount += static_cast<int>(windows.size());
        bool anyIncluded = false;
        // Only a note for the log: the application is not counted as filtered and may still get
        // the fallback entry below.
        if (windows.empty()) inventory.recordFiltered("app_no_ax_windows", app, "");
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const AXElement& window = windows[i];
            // The role is checked first, so the remaining attributes are read only for real
            // windows. A role that cannot be read comes back empty and is filtered here as well.
            if (axString(elements, window, ax::role) != "AXWindow") {
                ++inventory.filteredWindowCount;
                inventory.recordFiltered("window_non_window_role", app, "");
                continue;
            }
            std::string title = axString(elements, window, ax::title);
            const bool minimized = axBool(elements, window, ax::minimized);
            const bool fullScreen = axBool(elements, window, ax::fullScreen);
            const auto number = axInteger(elements, window, ax::windowNumber);
            // The rank is needed before the filter, because it decides about windows without a
            // title.
            const auto rank = visible.take(app.processIdentifier, number, title);
            if (!isSwitchableWindow(title, minimized, rank)) {
                ++inventory.filteredWindowCount;
                inventory.recordFiltered(filteredWindowReason(title, minimized, rank), app, title);
                continue;
            }
            auto candidate = std::make_shared<ClassicTabSwitcherWindowCandidate>();
            // Without a window number the position in the application's list takes its place, as
            // in "com.example.app-123-ax0". Such an id can change between scans when the list
            // changes.
            candidate->id =
                idPrefix(app) + (number ? std::to_string(*number) : "ax" + std::to_string(i));
            candidate->app = app;
            candidate->window = window;
            // The title is moved away here, so code below must read it from the candidate.
            candidate->windowTitle = std::move(title);
            candidate->windowNumber = number;
            candidate->visibleRank = rank;
            candidate->isMinimized = minimized;
            candidate->isHidden = app.isHidden;
            candidate->isFullscreen = fullScreen;
            found.push_back(std::move(candidate));
            anyIncluded = true;
            ++inventory.includedWindowCount;
            if (minimized) ++inventory.includedMinimizedCount;
            if (app.isHidden) ++inventory.includedHiddenCount;
            if (fullScreen) ++inventory.includedFullscreenCount;
        }
        if (!anyIncluded) {
            // Asked again: the application may have ended or lost its name while being read.
            const auto now = services.workspace
                                 ? services.workspace->runningApplication(app.processIdentifier)
                                 : std::optional<RunningApplication>(app);
            if (now && !now->isTerminated && now->activationPolicy == ActivationPolicy::regular &&
                hasName(*now)) {
                auto candidate = std::make_shared<ClassicTabSwitcherWindowCandidate>();
                // One entry per application, so a fixed ending is enough. It carries no window and
                // borrows the application's name as its title.
                candidate->id = idPrefix(*now) + "appFallback";
                candidate->app = *now;
                candidate->windowTitle = *now->localizedName;
                candidate->isHidden = now->isHidden;
                found.push_back(std::move(candidate));
                ++inventory.fallbackAppCandidateCount;
                // Fallback entries are included in this count; fallbackAppCandidateCount tells how
                // many of them there are.
                ++inventory.includedWindowCount;
                if (now->isHidden) ++inventory.includedHiddenCount;
            }
        }
        const double now = clock.uptime();
        // Covers the window reads and the fallback query of this one application. Reaching the
        // limit only records its name; the scan goes on.
        if (now - appStartedAt >= request.slowAppBudget) {
            snapshot.slowApps.push_back(
                hasName(app) ? *app.localizedName
                             : (app.bundleIdentifier ? *app.bundleIdentifier
                                                     : std::to_string(app.processIdentifier)));
        }
        // Measured from the request, so time spent waiting in the queue uses up the budget too.
        // With fewer than two candidates there is nothing to switch between, so the scan
        // continues: at 0.7 s with one window found and a budget of 0.65 it still reads the next
        // application. The check comes between applications, so a single slow one can overrun the
        // limit.
        if (now - request.startedAt >= request.refreshBudget && found.size() >= 2) {
            snapshot.budgetExceeded = true;
            break;
        }
    }
    orderCandidates(found, request.activationOrder, collation);
    snapshot.candidates = std::move(found);
    snapshot.visibleWindowCount = static_cast<int>(visible.size());
    snapshot.slowAppCount = static_cast<int>(snapshot.slowApps.size());
    return snapshot;
}

}  // namespace nuvek
