#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys/activation/AppWindowLevelSnapshot.h"
#include "platform/AccessibilityElements.h"
#include "platform/Clock.h"
#include "platform/ProcessRunner.h"
#include "platform/Sleeper.h"
#include "platform/WindowList.h"
#include "platform/WindowRect.h"
#include "platform/Workspace.h"

namespace nuvek {

// How the executors look at and act on other applications' windows: the front test, the
// Accessibility windows of an application, a window's frame, title and minimised state, the
// window to act on, the stacking snapshot, the wait for native full screen, and AppleScript
// through osascript. Keeps no state of its own, so the model and the window switcher share one
// implementation; callable from any thread the services allow. A missing service gives the
// neutral answer (nothing, empty, false).
class WindowAccess {
  public:
    struct Services {
        std::shared_ptr<Workspace> workspace;
        std::shared_ptr<AccessibilityElements> elements;
        std::shared_ptr<WindowList> windowList;
        std::shared_ptr<ProcessRunner> processRunner;
        std::shared_ptr<Sleeper> sleeper;
        std::shared_ptr<const Clock> clock;
    };

    // A window to act on is at least this large (inclusive).
    static constexpr double minimumWindowWidth = 320;
    static constexpr double minimumWindowHeight = 180;
    // A window-list entry counts as visible from this size on (inclusive).
    static constexpr double minimumVisibleWidth = 80;
    static constexpr double minimumVisibleHeight = 60;
    static constexpr double fullScreenPollInterval = 0.04;
    static constexpr std::string_view osascriptPath = "/usr/bin/osascript";
    // An osascript still running after this long is ended and counts as failed: a script stuck
    // on a dialog must not hold the main thread for ever.
    static constexpr double appleScriptTimeLimit = 20;

    explicit WindowAccess(Services services) : services_(std::move(services)) {}

    AXElement applicationElement(std::int32_t pid) const;

    bool isFrontmost(const RunningApplication& application) const;
    std::vector<AXElement> axWindows(const RunningApplication& application) const;
    std::optional<AXElement> focusedWindow(const AXElement& application) const;
    std::optional<AXElement> mainWindow(const AXElement& application) const;
    std::string axWindowTitle(const AXElement& window) const;
    bool isWindowMinimized(const AXElement& window) const;
    std::optional<WindowRect> windowFrame(const AXElement& window) const;
    std::optional<AXElement> controllableWindow(const AXElement& application) const;

    static std::optional<WindowInfoNumber> numberValue(const WindowInfoValue* value);
    static std::string windowInfoTitle(const WindowInfo& entry);
    AppWindowLevelSnapshot windowLevelSnapshot(const RunningApplication& application) const;

    // Blocks (plain sleeps, no run-loop turns) until "AXFullScreen" shows the expected state or
    // the timeout has passed.
    [[nodiscard]] bool waitForFullScreenState(const AXElement& window, bool expected,
                                              double timeout) const;
    // True when osascript ran the script and exited with status 0 within the time limit.
    [[nodiscard]] bool runAppleScript(std::string_view source) const;

    const Services& services() const { return services_; }

  private:
    AXCopyResult read(const AXElement& element, std::string_view attribute) const;
    std::vector<AXElement> windowsOf(const AXElement& application) const;
    std::optional<AXElement> windowAttribute(const AXElement& application,
                                             std::string_view attribute) const;
    static bool isLargeEnough(const WindowRect& frame);

    Services services_;
};

}  // namespace nuvek
