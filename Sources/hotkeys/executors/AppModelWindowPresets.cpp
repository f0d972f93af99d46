/*
 * Moves, sizes or minimises the front application's window through accessibility attributes, with
 * an AppleScript for System Events as the fallback. A preset leads first to a window
 * (frontWindowForAction), then to a target rectangle, from the geometry helpers or from
 * windowedFullScreenTarget, which applyWindowTarget writes and checks by reading the frame back.
 * Frames to go back to are kept under one key per application, both in maximizeRestoreFrames and
 * in a defaults dictionary, so storing and taking must change the two together. When no window or
 * position can be found, statusMessage says so and the window is left alone.
 */
#include "AppModelInternals.h"
#include "hotkeys/executors/SystemEventsWindowScript.h"
#include "hotkeys/executors/WindowGeometry.h"

// The window presets: halves, quarters, centre and minimise of the front window, and the windowed
// full screen that remembers the frame to go back to.

namespace nuvek {

namespace geometry = windowgeometry;

namespace {

// Seconds a window gets to take its new frame before it is read back: its own application does the
// moving, so the frame can lag behind the write.
constexpr double kFirstSettle = 0.05;
constexpr double kSystemEventsSettle = 0.08;

// All windows of an application share this key, so one frame is remembered per application, not
// per window. Without a bundle identifier the process id serves, and a frame stored under it is
// normally not found again once the application is relaunched.
std::string applicationKey(const RunningApplication& application) {
    if (application.bundleIdentifier) return *application.bundleIdentifier;
    return std::to_string(application.processIdentifier);
}

bool hasArea(const ScreenInfo& screen) {
    return screen.visibleFrame.width > 0 && screen.visibleFrame.height > 0;
}

}  // namespace

// Minimising and windowed full screen are handled before the general placement: the first needs no
// geometry, the second depends on what was remembered earlier.
void AppModel::applyWindowPreset(std::string_view target) {
    const auto preset = windowPresetFromRaw(target);
    if (!preset) {
        statusMessage = "窗口动作无效：" + std::string(target);
        return;
    }
    const auto found =
        frontWindowForAction("窗口管理需要辅助功能授权。", "没有找到可控制的窗口。",
                             [this](const AXElement& application) {
                                 return windowAccess().controllableWindow(application);
                             });
    if (!found) return;
    const auto& [front, window] = *found;
    if (*preset == WindowPreset::minimize) {
        env_.accessibilityElements->setAttributeValue(window, ax::minimized, AXValue(true));
        return;
    }
    if (*preset == WindowPreset::maximize) {
        // By the time a target comes back, the status line is set and the remembered frame is
        // already stored or taken. Nothing comes back when the frame cannot be read or no usable
        // screen is found; the preset then goes on to the general placement below.
        if (const auto filled = windowedFullScreenTarget(window, front)) {
            applyWindowTarget(window, front.processIdentifier, *filled, *filled);
            return;
        }
    }
    const auto frame = windowAccess().windowFrame(window);
    // Centring needs the window's size; without a readable frame there is nothing to centre.
    const auto screen = frame || *preset != WindowPreset::center
                            ? screenContaining(frame.value_or(WindowRect{}))
                            : std::nullopt;
    // A window without a readable frame passes as an all-zero rectangle, which screenContaining
    // answers with the main screen, so presets other than centring can still be placed there.
    if (!screen || !hasArea(*screen)) {
        statusMessage = "无法计算窗口位置。";
        return;
    }
    const WindowRect area = geometry::targetArea(*screen, primaryDisplayHeight());
    const auto placement = geometry::presetTarget(*preset, area, frame.value_or(WindowRect{}));
    if (placement) applyWindowTarget(window, front.processIdentifier, *placement, std::nullopt);
}

// Checks permission, then the front application, then the window, and stops at the first that
// fails with its own message. The caller supplies the two texts that depend on the action and,
// through `choose`, the rule that picks a window from the application's element.
std::optional<AppModel::FrontWindow> AppModel::frontWindowForAction(
    std::string_view untrustedText, std::string_view noWindowText,
    const std::function<std::optional<AXElement>(const AXElement&)>& choose) {
    if (!env_.accessibility->isProcessTrusted()) {
        statusMessage = std::string(untrustedText);
        requestAccessibilityRegistration();
        return std::nullopt;
    }
    const auto front = env_.workspace->frontmostApplication();
    if (!front) {
        statusMessage = "没有找到当前前台 App。";
        return std::nullopt;
    }
    const auto window = choose(windowAccess().applicationElement(front->processIdentifier));
    if (!window) {
        statusMessage = std::string(noWindowText);
        return std::nullopt;
    }
    return FrontWindow{*front, *window};
}

// Decides which way the toggle goes: a window that does not fill the area is remembered and sent
// to the area, one that does goes back to its remembered frame. It moves nothing itself, but
// changes the remembered frames and the status line, so call it once per key press.
std::optional<WindowRect> AppModel::windowedFullScreenTarget(
    const AXElement& window, const RunningApplication& application) {
    const auto frame = windowAccess().windowFrame(window);
    if (!frame) return std::nullopt;
    const auto screen = screenContaining(*frame);
    if (!screen || !hasArea(*screen)) return std::nullopt;
    const WindowRect area = geometry::targetArea(*screen, primaryDisplayHeight());
    const std::string key = applicationKey(application);

    // The frame is saved only while the window is not yet maximised; otherwise a second press
    // would overwrite the frame to go back to with the full one.
    if (!geometry::isVisuallyMaximized(*frame, area)) {
        maximizeRestoreFrames[key] = *frame;
        auto stored = storedRestoreFrames();
        stored[key] = geometry::restoreFrameText(*frame);
        storeRestoreFrames(stored);
        statusMessage = "已窗口化全屏。";
        return area;
    }
    const auto restore = takeRestoreFrame(key);
    // A remembered frame that itself fills the area would make the restore look like nothing
    // happened, so it is passed over. It has been forgotten by then all the same.
    if (restore && !geometry::isVisuallyMaximized(*restore, area)) {
        statusMessage = "已恢复窗口。";
        return restore;
    }
    // The window counts as maximised yet is too tall or reaches too far down for the area, so it
    // is fitted again instead of being left as it is.
    if (frame->height > area.height + geometry::maximizedOvershoot ||
        geometry::maxY(*frame) > geometry::maxY(area) + geometry::maximizedOvershoot) {
        statusMessage = "已调整为窗口化全屏。";
        return area;
    }
    statusMessage = "窗口已是窗口化全屏。";
    // The target is the frame the window already has, so applying it causes no visible move.
    return frame;
}

// The remembered frame of an application, from memory first, else from the stored texts. Both
// forget it once it is taken; a stored text that does not read as a frame stays as it is.
std::optional<WindowRect> AppModel::takeRestoreFrame(const std::string& key) {
    // The stored copy must go along with the one in memory, or the next call would find it and
    // restore a frame already used.
    if (auto it = maximizeRestoreFrames.find(key); it != maximizeRestoreFrames.end()) {
        const WindowRect frame = it->second;
        maximizeRestoreFrames.erase(it);
        auto stored = storedRestoreFrames();
        stored.erase(key);
        storeRestoreFrames(stored);
        return frame;
    }
    // A frame can be in the defaults alone, for instance when an earlier run of the program stored
    // it.
    auto stored = storedRestoreFrames();
    auto it = stored.find(key);
    if (it == stored.end()) return std::nullopt;
    const auto frame = geometry::parseRestoreFrame(it->second);
    if (!frame) return std::nullopt;
    stored.erase(it);
    storeRestoreFrames(stored);
    return frame;
}

std::map<std::string, std::string> AppModel::storedRestoreFrames() const {
    std::map<std::string, std::string> frames;
    const auto stored = env_.defaults->dictionaryValue(maximizeRestoreDefaultsKey);
    if (!stored) return frames;
    for (const auto& [key, value] : *stored) {
        const auto* text = value.as<std::string>();
        if (!text) return {};  // one value of another type: the whole entry counts as empty
        frames[key] = *text;
    }
    return frames;
}

// Replaces the whole dictionary, so callers start from storedRestoreFrames and change only their
// own key; otherwise the frames of other applications would be lost.
void AppModel::storeRestoreFrames(const std::map<std::string, std::string>& frames) {
    PlistValue::Dictionary dictionary;
    for (const auto& [key, text] : frames) dictionary[key] = PlistValue(text);
    env_.defaults->set(maximizeRestoreDefaultsKey, PlistValue(std::move(dictionary)));
}

// Tries accessibility twice, then System Events, then accessibility a last time without a check.
// It blocks the caller: the waits alone come to 0.05 + 0.05 + 0.08 = 0.18 seconds when nothing
// takes effect, and the script's run adds to that.
void AppModel::applyWindowTarget(const AXElement& window, std::int32_t pid,
                                 const WindowRect& target,
                                 const std::optional<WindowRect>& maximizeFrame) {
    const auto settle = [this](double seconds) { env_.sleeper->sleep(seconds); };
    const auto placed = [&] {
        return geometry::matchesRequestedFrame(windowAccess().windowFrame(window), target,
                                               maximizeFrame);
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        setWindowWithAccessibility(window, target);
        settle(kFirstSettle);
        if (placed()) return;
    }
    // The script chooses a window by process id and size, not by this element, so the check after
    // it still reads `window`.
    setWindowWithSystemEvents(pid, target);
    settle(kSystemEventsSettle);
    if (placed()) return;
    setWindowWithAccessibility(window, target);
}

// The results of both writes are ignored on purpose: applyWindowTarget judges success by the frame
// it reads back.
void AppModel::setWindowWithAccessibility(const AXElement& window, const WindowRect& frame) {
    env_.accessibilityElements->setAttributeValue(window, ax::position,
                                                  AXValue(AXPoint{frame.x, frame.y}));
    env_.accessibilityElements->setAttributeValue(window, ax::size,
                                                  AXValue(AXSize{frame.width, frame.height}));
}

void AppModel::setWindowWithSystemEvents(std::int32_t pid, const WindowRect& frame) {
    // Whether the window moved is read back from its frame, not from the script.
    static_cast<void>(windowAccess().runAppleScript(systemEventsWindowScript(pid, frame)));
}

// An all-zero rectangle means no frame is known and gives the main screen, as does a rectangle for
// which no screen is found. Nothing is returned only when there is no main screen.
std::optional<ScreenInfo> AppModel::screenContaining(const WindowRect& rect) const {
    const auto main = env_.screens->mainScreen();
    if (!main) return std::nullopt;
    if (rect == WindowRect{}) return main;
    const auto screens = env_.screens->screens();
    const auto index =
        geometry::screenIndexContaining(screens, rect, geometry::primaryHeight(screens));
    return index ? screens[*index] : *main;
}

double AppModel::primaryDisplayHeight() const {
    return geometry::primaryHeight(env_.screens->screens());
}

}  // namespace nuvek
