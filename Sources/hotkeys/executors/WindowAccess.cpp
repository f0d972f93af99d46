/*
 * Reads windows from two sources: the accessibility elements of an application, for finding and
 * measuring a window to act on, and the system's window list, for the snapshot of what is on
 * screen. Accessibility attributes all pass through read(), and a failed read or a value of an
 * unexpected type becomes an empty or negative answer instead of an error. Each service may be
 * absent, and the methods then give a fixed fallback. The last two methods wait for a window's
 * state and run a script, and both block the caller.
 */
#include "hotkeys/executors/WindowAccess.h"

#include <cmath>
#include <limits>

namespace nuvek {

// Without the accessibility service a placeholder element is returned; reading from it fails in
// read(), so callers simply find no windows.
AXElement WindowAccess::applicationElement(std::int32_t pid) const {
    if (!services_.elements) return AXElement{pid, 0};
    return services_.elements->applicationElement(pid);
}

AXCopyResult WindowAccess::read(const AXElement& element, std::string_view attribute) const {
    if (!services_.elements) return AXCopyResult{AXError::apiDisabled, AXValue()};
    return services_.elements->copyAttributeValue(element, attribute);
}

// Another process with the same bundle identifier counts as the same application, so a second
// instance in front also gives true. Two missing identifiers do not match.
bool WindowAccess::isFrontmost(const RunningApplication& application) const {
    if (!services_.workspace) return application.isActive;
    const auto front = services_.workspace->frontmostApplication();
    // With no front application reported, the flag is looked up again because the caller's copy
    // may be old; that copy decides only when the process is no longer found.
    if (!front) {
        // The application's own flag, as it stands now.
        const auto fresh = services_.workspace->runningApplication(application.processIdentifier);
        return fresh ? fresh->isActive : application.isActive;
    }
    if (front->processIdentifier == application.processIdentifier) return true;
    return front->bundleIdentifier && application.bundleIdentifier &&
           *front->bundleIdentifier == *application.bundleIdentifier;
}

std::vector<AXElement> WindowAccess::axWindows(const RunningApplication& application) const {
    return windowsOf(applicationElement(application.processIdentifier));
}

// All or nothing: a single item that is not an element empties the result, so callers do not work
// with a partial list.
std::vector<AXElement> WindowAccess::windowsOf(const AXElement& application) const {
    const auto result = read(application, ax::windows);
    if (!result.succeeded()) return {};
    const auto* array = result.value.as<AXValue::Array>();
    if (!array) return {};
    std::vector<AXElement> windows;
    windows.reserve(array->size());
    for (const auto& item : *array) {
        const auto* element = item.as<AXElement>();
        if (!element) return {};
        windows.push_back(*element);
    }
    return windows;
}

std::optional<AXElement> WindowAccess::windowAttribute(const AXElement& application,
                                                       std::string_view attribute) const {
    const auto result = read(application, attribute);
    if (!result.succeeded()) return std::nullopt;
    if (const auto* element = result.value.as<AXElement>()) return *element;
    return std::nullopt;
}

std::optional<AXElement> WindowAccess::focusedWindow(const AXElement& application) const {
    return windowAttribute(application, ax::focusedWindow);
}

std::optional<AXElement> WindowAccess::mainWindow(const AXElement& application) const {
    return windowAttribute(application, ax::mainWindow);
}

// An empty result can mean an untitled window as well as a title that could not be read.
std::string WindowAccess::axWindowTitle(const AXElement& window) const {
    const auto result = read(window, ax::title);
    if (!result.succeeded()) return {};
    if (const auto* text = result.value.as<std::string>()) return *text;
    return {};
}

// A state that cannot be read counts as not minimised, so such a window stays a candidate in
// controllableWindow.
bool WindowAccess::isWindowMinimized(const AXElement& window) const {
    const auto result = read(window, ax::minimized);
    if (!result.succeeded()) return false;
    const auto* flag = result.value.as<bool>();
    return flag && *flag;
}

// Position and size are separate reads, and both must succeed: half a frame is no use to the
// callers.
std::optional<WindowRect> WindowAccess::windowFrame(const AXElement& window) const {
    const auto position = read(window, ax::position);
    if (!position.succeeded()) return std::nullopt;
    const auto size = read(window, ax::size);
    if (!size.succeeded()) return std::nullopt;
    // A value of the wrong kind (a size where a point belongs) gives no frame rather than a
    // frame of zeros.
    const auto* point = position.value.as<AXPoint>();
    const auto* extent = size.value.as<AXSize>();
    if (!point || !extent) return std::nullopt;
    return WindowRect{point->x, point->y, extent->width, extent->height};
}

bool WindowAccess::isLargeEnough(const WindowRect& frame) {
    return frame.width >= minimumWindowWidth && frame.height >= minimumWindowHeight;
}

// Prefers the focused window if it is not minimised and large enough, then the largest window that
// passes the same two tests. Failing both, it falls back to the focused window whatever its state,
// then to the first one listed. With a focused panel below the minimum and two windows above it,
// of 800 by 600 and 1000 by 700, the second wins with 700000 against 480000.
std::optional<AXElement> WindowAccess::controllableWindow(const AXElement& application) const {
    const auto windows = windowsOf(application);
    const auto focused = focusedWindow(application);
    if (focused && !isWindowMinimized(*focused)) {
        const auto frame = windowFrame(*focused);
        if (frame && isLargeEnough(*frame)) return focused;
    }
    std::optional<AXElement> best;
    // Lower than any real area, so the first window that qualifies is always taken.
    double bestArea = -1;
    for (const auto& window : windows) {
        if (isWindowMinimized(window)) continue;
        const auto frame = windowFrame(window);
        if (!frame || !isLargeEnough(*frame)) continue;
        const double area = frame->width * frame->height;
        if (area > bestArea) {  // strictly larger: the earlier of equal windows stays
            bestArea = area;
            best = window;
        }
    }
    if (best) return best;
    if (focused) return focused;
    if (!windows.empty()) return windows.front();
    return std::nullopt;
}

// Brings the numeric types an entry may hold to one. Null is accepted, so the result of field()
// can be passed straight in; a missing field and one of another type both give nothing.
std::optional<WindowInfoNumber> WindowAccess::numberValue(const WindowInfoValue* value) {
    if (!value) return std::nullopt;
    if (const auto* number = value->as<WindowInfoNumber>()) return *number;
    if (const auto* real = value->as<double>()) return WindowInfoNumber{*real};
    if (const auto* integer = value->as<std::int64_t>()) {
        return WindowInfoNumber{static_cast<double>(*integer)};
    }
    return std::nullopt;
}

std::string WindowAccess::windowInfoTitle(const WindowInfo& entry) {
    auto it = entry.find(windowinfo::name);
    if (it == entry.end()) return {};
    if (const auto* text = it->second.as<std::string>()) return *text;
    return {};
}

namespace {

// The pointer leads into `entry` and is valid only as long as that entry lives unchanged.
const WindowInfoValue* field(const WindowInfo& entry, std::string_view key) {
    auto it = entry.find(key);
    return it == entry.end() ? nullptr : &it->second;
}

std::string textField(const WindowInfo& entry, std::string_view key) {
    const auto* value = field(entry, key);
    const auto* text = value ? value->as<std::string>() : nullptr;
    return text ? *text : std::string();
}

// A process id as the list gives it; a number outside the range of process ids gives none.
std::optional<std::int32_t> processID(const WindowInfo& entry) {
    const auto number = WindowAccess::numberValue(field(entry, windowinfo::ownerPID));
    // NaN would pass both range comparisons below, as each is false for it, and then reach the
    // integer conversion, which is undefined for NaN.
    if (!number || !std::isfinite(number->value)) return std::nullopt;
    const double truncated = std::trunc(number->value);
    if (truncated < std::numeric_limits<std::int32_t>::min() ||
        truncated > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(truncated);
}

// Missing information counts in the window's favour: no layer is read as layer 0, and an entry
// without alpha or bounds passes those tests. Once bounds are present, though, a missing width or
// height counts as 0.
bool isVisible(const WindowInfo& entry) {
    const auto layer = WindowAccess::numberValue(field(entry, windowinfo::layer));
    if ((layer ? layer->value : 0) != 0) return false;
    const auto alpha = WindowAccess::numberValue(field(entry, windowinfo::alpha));
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (alpha && !(alpha->value > 0)) return false;
    const auto* boundsValue = field(entry, windowinfo::bounds);
    const auto* bounds = boundsValue ? boundsValue->as<WindowInfo>() : nullptr;
    if (!bounds) return true;
    const auto dimension = [&](std::string_view key) {
        const auto number = WindowAccess::numberValue(field(*bounds, key));
        return number ? number->value : 0.0;
    };
    return dimension("Width") >= WindowAccess::minimumVisibleWidth &&
           dimension("Height") >= WindowAccess::minimumVisibleHeight;
}

}  // namespace

// Takes the list as running from front to back, so the first visible entry is the top window and a
// rank is the number of visible windows before it. If the visible owners are A, B, target, B,
// target, the target's rank is 2, its window count 2 and the visible count 5. Without a list the
// counts stay at zero and only the accessibility titles can be filled.
AppWindowLevelSnapshot WindowAccess::windowLevelSnapshot(
    const RunningApplication& application) const {
    AppWindowLevelSnapshot snapshot;
    std::optional<std::vector<WindowInfo>> list;
    if (services_.windowList) {
        list = services_.windowList->copyWindowInfo(windowinfo::optionOnScreenOnly |
                                                    windowinfo::optionExcludeDesktopElements);
    }
    int index = 0;
    for (const auto& entry : list ? *list : std::vector<WindowInfo>{}) {
        // Skipped entries do not advance `index`, so ranks and the total count visible windows
        // only.
        if (!isVisible(entry)) continue;
        if (index == 0) {
            snapshot.topPID = processID(entry);
            snapshot.topOwner = textField(entry, windowinfo::ownerName);
            snapshot.topTitle = windowInfoTitle(entry);
        }
        // An entry without a usable process id equals no application, yet it still takes up a
        // rank.
        if (processID(entry) == application.processIdentifier) {
            // Only the frontmost window of the application sets rank and title; later ones just
            // add to the count.
            if (!snapshot.targetWindowRank) {
                snapshot.targetWindowRank = index;
                snapshot.targetWindowTitle = windowInfoTitle(entry);
            }
            ++snapshot.targetWindowCount;
        }
        ++index;
    }
    snapshot.visibleWindowCount = index;
    // These titles come from accessibility and not from the list, so they can differ from the
    // title found above.
    const AXElement element = applicationElement(application.processIdentifier);
    if (const auto focused = focusedWindow(element))
        snapshot.axFocusedTitle = axWindowTitle(*focused);
    if (const auto main = mainWindow(element)) snapshot.axMainTitle = axWindowTitle(*main);
    return snapshot;
}

// Polls until the attribute has the expected value and returns false once the time is up. A
// timeout of zero or less returns false without reading the window at all.
bool WindowAccess::waitForFullScreenState(const AXElement& window, bool expected,
                                          double timeout) const {
    if (!services_.clock) return false;  // (and without a sleeper the wait is one look)
    const double deadline = services_.clock->uptime() + timeout;
    if (!(services_.clock->uptime() < deadline)) return false;
    while (true) {
        const auto result = read(window, ax::fullScreen);
        // A failed read says nothing about the state, so it matches neither expectation and
        // polling goes on. A successful read of something other than a flag counts as not full
        // screen.
        if (result.succeeded()) {
            const auto* flag = result.value.as<bool>();
            if ((flag ? *flag : false) == expected) return true;
        }
        if (!services_.sleeper) return false;
        const double before = services_.clock->uptime();
        services_.sleeper->sleep(fullScreenPollInterval);
        const double after = services_.clock->uptime();
        // A sleeper that lets no time pass (the model's null one) would poll for ever on a clock
        // that moves only while slept: then, as without a sleeper, the wait is one look.
        if (!(after > before) || !(after < deadline)) return false;
    }
}

// Blocks until the script ends or the time limit passes. The source travels as one argument
// without a shell in between, so its quotes and line breaks need no escaping.
bool WindowAccess::runAppleScript(std::string_view source) const {
    if (!services_.processRunner) return false;
    ProcessRequest request;
    request.executable = std::string(osascriptPath);
    request.arguments = {"-e", std::string(source)};
    const auto result = services_.processRunner->run(request, appleScriptTimeLimit);
    if (!result) return false;
    // osascript exits with a non-zero status when a script ends in an error, so true means that it
    // ran to its end, not that it had the wanted effect.
    return !result->timedOut && !result->endedBySignal && result->terminationStatus == 0;
}

}  // namespace nuvek
