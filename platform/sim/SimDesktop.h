#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/AccessibilityElements.h"
#include "platform/Clock.h"
#include "platform/InputEvent.h"
#include "platform/Pasteboard.h"
#include "platform/Screens.h"
#include "platform/WindowList.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/RecentRing.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {

// The simulated desktop's windows, on top of the simulated workspace's applications: windows
// with frames (Accessibility coordinates), titles, minimised and full-screen flags and one
// front-to-back stacking order; the Accessibility element tree with its reads, writes and
// actions; the on-screen window list; the displays. When an application is activated its windows
// come to the front. Tests arrange windows, shape how they answer (errors, odd values, windows
// that keep a minimum size or settle off the requested frame), and check what the program did.
// Thread-safe; the workspace is called without the desktop's lock held.
class SimDesktop final : public AccessibilityElements, public WindowList, public Screens {
  public:
    struct Window {
        std::int32_t pid = 0;
        std::string title;
        WindowRect frame;
        bool minimized = false;
        bool fullScreen = false;
        std::int64_t layer = 0;
        double alpha = 1.0;
        bool operator==(const Window&) const = default;
    };

    // How a window takes a new frame: within its size limits, then off by the offsets (a window
    // that snaps to its own grid). A window may ignore Accessibility frame writes (they answer
    // success and change nothing) or System Events.
    struct FrameBehaviour {
        std::optional<double> minWidth;
        std::optional<double> minHeight;
        std::optional<double> maxWidth;
        std::optional<double> maxHeight;
        WindowRect offset;  // added to every frame the window takes
        bool ignoresAccessibilityWrites = false;
        bool ignoresSystemEvents = false;
        bool operator==(const FrameBehaviour&) const = default;
    };

    struct AttributeWrite {
        AXElement element;
        std::string attribute;
        AXValue value;
        AXError result = AXError::success;
        bool operator==(const AttributeWrite&) const = default;
    };
    struct ActionCall {
        AXElement element;
        std::string action;
        AXError result = AXError::success;
        bool operator==(const ActionCall&) const = default;
    };

    // What System Events made of a window-frame request.
    enum class SystemEventsOutcome { placed, processNotFound, windowNotFound };

    // `trust` answers whether Accessibility calls are allowed (none: always); `clock` times
    // native full-screen transitions (none: they happen at once). Starts with one display of
    // 1440 by 900 points whose visible frame leaves 25 points for the menu bar.
    explicit SimDesktop(std::shared_ptr<SimWorkspace> workspace,
                        std::shared_ptr<const Accessibility> trust = nullptr,
                        std::shared_ptr<const Clock> clock = nullptr);
    ~SimDesktop() override;
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    SimWorkspace& workspace() { return *workspace_; }

    // ---- windows
    // Adds a window in front of every other; unless minimised it becomes its application's
    // focused and main window.
    AXElement addWindow(Window window);
    void removeWindow(const AXElement& element);
    std::optional<Window> window(const AXElement& element) const;
    // An application's windows, front to back (minimised ones included).
    std::vector<AXElement> windowsOf(std::int32_t pid) const;
    // Every window, front to back.
    std::vector<AXElement> stackingOrder() const;
    void setFrame(const AXElement& element, WindowRect frame);
    void setMinimized(const AXElement& element, bool minimized);
    void setFullScreen(const AXElement& element, bool fullScreen);
    void setTitle(const AXElement& element, std::string title);
    void raise(const AXElement& element);
    void setFocusedWindow(std::int32_t pid, std::optional<AXElement> element);
    void setMainWindow(std::int32_t pid, std::optional<AXElement> element);
    void setFrameBehaviour(const AXElement& element, FrameBehaviour behaviour);

    // ---- shaping Accessibility answers (per element and attribute or action)
    void setReadError(const AXElement& element, std::string attribute, std::optional<AXError>);
    void setWriteError(const AXElement& element, std::string attribute, std::optional<AXError>);
    // Reads of the attribute give this value instead of the window's own.
    void setReadOverride(const AXElement& element, std::string attribute,
                         std::optional<AXValue> value);
    void setActionError(const AXElement& element, std::string action, std::optional<AXError>);
    // Every Accessibility read of the application's elements takes this long: the clock moves on
    // inside the read, as a slow application holds its caller (0: no latency).
    void setReadLatency(std::int32_t pid, double seconds, std::shared_ptr<ManualClock> clock);
    // A window the platform will not bring forward ("AXRaise" answers success, activation and
    // un-minimising leave it where it is), as for a window on another Space.
    void setRaiseRefused(const AXElement& element, bool refused);

    // ---- window list
    // Entries placed before the windows' own (panels, the menu bar, odd entries).
    void setExtraFrontEntries(std::vector<WindowInfo> entries);
    // The list gives exactly these entries (none: the windows' own again).
    void setWindowListOverride(std::optional<std::vector<WindowInfo>> entries);
    void setWindowListUnavailable(bool unavailable);

    // ---- displays (screen coordinates: origin bottom-left of the primary display, y up)
    // Observers of display changes hear of it, on the calling thread. A display's bounds are its
    // frame turned into global display coordinates with the primary display's height.
    void setScreens(std::vector<ScreenInfo> screens, std::size_t mainIndex = 0);
    void setNoMainScreen();

    // ---- keyboard: the front application's answer to the keys that reach it
    // Control-Command-F toggles native full screen of the front application's focused window
    // (after the transition delay), Command-W closes it, Command-V pastes the pasteboard's text
    // into the application's text. Without Control, Option or Command, Delete (51) removes the
    // text's last character and any other key-down adds the text it types.
    void handleKeyEvent(const InputEvent& event);
    // The text an application holds (its focused field, as one string).
    std::string text(std::int32_t pid) const;
    void setText(std::int32_t pid, std::string text);
    void setPasteboard(std::shared_ptr<const Pasteboard> pasteboard);
    void setFullScreenTransitionDelay(double seconds);
    // Texts pasted, with the process id of the application they went to (oldest first).
    std::vector<std::pair<std::int32_t, std::string>> pastedTexts() const;

    // ---- what scripts asked of System Events and of applications
    // Sets size, then position, of the application's largest window of at least 320 by 180.
    SystemEventsOutcome placeLargestWindowThroughSystemEvents(std::int32_t pid, AXSize size,
                                                              AXPoint position);
    // Records "close active tab of front window" for the application with that name; false when
    // no application of that name runs.
    [[nodiscard]] bool closeActiveTab(const std::string& applicationName);
    std::vector<std::string> closedTabs() const;

    // ---- what the program did
    // The program acts on this desktop for as long as it runs, so each record (the texts pasted
    // and tabs closed too) keeps only its latest recordsKept entries, oldest first;
    // attributeReads() is a count.
    static constexpr std::size_t recordsKept = 512;
    std::vector<AttributeWrite> writes() const;
    std::vector<ActionCall> actions() const;
    std::size_t attributeReads() const;
    void clearRecords();

    // ---- AccessibilityElements
    AXElement applicationElement(std::int32_t pid) const override;
    AXCopyResult copyAttributeValue(const AXElement& element,
                                    std::string_view attribute) const override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override;
    AXError performAction(const AXElement& element, std::string_view action) override;

    // ---- WindowList
    std::optional<std::vector<WindowInfo>> copyWindowInfo(
        std::uint32_t options, std::uint32_t relativeToWindow = 0) const override;

    // ---- Screens
    std::vector<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    std::optional<WindowRect> displayBounds(std::uint32_t display) const override;
    ObserverToken observeChanges(std::function<void()> handler) override;

  private:
    struct ScreenObservers {
        std::mutex mutex;  // guards below
        std::uint64_t nextID = 1;
        std::map<std::uint64_t, std::function<void()>> handlers;
    };
    struct WindowState {
        Window window;
        FrameBehaviour behaviour;
    };
    struct AppState {
        std::optional<std::uint64_t> focused;
        std::optional<std::uint64_t> main;
    };
    struct PendingFullScreen {
        std::uint64_t id;
        std::int64_t dueNanos;
    };
    using AttributeKey = std::pair<AXElement, std::string>;

    bool trusted() const;
    void waitReadLatency(std::int32_t pid) const;
    std::int64_t nowNanos() const;
    void settleLocked() const;
    WindowState* findLocked(const AXElement& element);
    const WindowState* findLocked(const AXElement& element) const;
    std::vector<std::uint64_t> idsOfLocked(std::int32_t pid) const;
    void raiseLocked(std::uint64_t id);
    void raiseApplicationLocked(std::int32_t pid);
    void minimizeLocked(std::uint64_t id, bool minimized);
    void forgetLocked(std::uint64_t id);
    // Moves and/or resizes within the window's limits, off by its offsets.
    void placeLocked(WindowState& state, std::optional<AXPoint> position,
                     std::optional<AXSize> size);
    AXCopyResult readApplicationLocked(const AXElement& element, std::string_view attribute,
                                       const std::optional<RunningApplication>& app,
                                       bool frontmost) const;
    AXCopyResult readWindowLocked(std::uint64_t windowId, const WindowState& state,
                                  std::string_view attribute) const;
    AXError writeWindowLocked(std::uint64_t id, std::string_view attribute, const AXValue& value);
    AXError setApplicationAttribute(const AXElement& element, std::string_view attribute,
                                    const AXValue& value);
    void recordWrite(const AXElement& element, std::string_view attribute, const AXValue& value,
                     AXError result);
    WindowInfo entryLocked(const WindowState& state, const RunningApplication* app,
                           std::uint64_t id) const;

    std::shared_ptr<SimWorkspace> workspace_;
    std::shared_ptr<const Accessibility> trust_;
    std::shared_ptr<const Clock> clock_;
    ObserverToken activationObservation_;

    mutable std::mutex mutex_;  // guards everything below
    std::uint64_t nextId_ = 1;
    mutable std::map<std::uint64_t, WindowState> windows_;
    std::vector<std::uint64_t> stacking_;  // front to back
    // The stacking order split by application, made again after the order changed, so that
    // reading every application's windows stays linear in the number of windows.
    mutable std::map<std::int32_t, std::vector<std::uint64_t>> stackingByApp_;
    mutable bool stackingByAppCurrent_ = false;
    std::map<std::int32_t, AppState> apps_;
    std::map<AttributeKey, AXError> readErrors_;
    std::map<AttributeKey, AXError> writeErrors_;
    std::map<AttributeKey, AXValue> readOverrides_;
    std::map<AttributeKey, AXError> actionErrors_;
    std::vector<WindowInfo> extraFrontEntries_;
    std::optional<std::vector<WindowInfo>> windowListOverride_;
    bool windowListUnavailable_ = false;
    std::vector<ScreenInfo> screens_;
    std::optional<std::size_t> mainScreenIndex_ = 0;
    const std::shared_ptr<ScreenObservers> screenObservers_ = std::make_shared<ScreenObservers>();
    std::shared_ptr<const Pasteboard> pasteboard_;
    std::map<std::int32_t, std::string> texts_;
    double fullScreenDelay_ = 0;
    // Only transitions still under way: the next read or press drops the ones that are due.
    mutable std::vector<PendingFullScreen> pendingFullScreen_;
    RecentRing<std::pair<std::int32_t, std::string>> pasted_{recordsKept};
    RecentRing<std::string> closedTabs_{recordsKept};
    RecentRing<AttributeWrite> writes_{recordsKept};
    RecentRing<ActionCall> actions_{recordsKept};
    mutable std::size_t reads_ = 0;
    std::map<std::int32_t, std::int64_t> readLatencyNanos_;
    std::shared_ptr<ManualClock> latencyClock_;
    std::set<std::uint64_t> raiseRefused_;
};

}  // namespace nuvek
