/*
 * Keeps a desktop of windows in memory and answers Accessibility calls, key presses and script
 * requests from it. Windows live in windows_ by id, stacking_ holds the same ids front to back,
 * and apps_ tells which id is focused or main in a process. Methods ending in Locked count on
 * their caller holding mutex_. That mutex is not recursive and the activation handler takes it
 * too, so the workspace is called outside it. Delayed full-screen toggles wait in a queue that
 * settleLocked works off when a later read, write or press arrives.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>

#include "platform/Utf8Append.h"

namespace nuvek {

namespace {

// Virtual key codes and flag bits of the combinations the front application answers.
constexpr std::int64_t kKeyF = 3;
constexpr std::int64_t kKeyV = 9;
constexpr std::int64_t kKeyW = 13;
constexpr std::uint64_t kFlagControl = 0x40000;
constexpr std::uint64_t kFlagOption = 0x80000;
constexpr std::uint64_t kFlagShift = 0x20000;
constexpr std::uint64_t kFlagCommand = 0x100000;
// Flag bits outside this mask are dropped before a combination is compared, so an unrelated flag
// does not keep Command-V from matching.
constexpr std::uint64_t kModifierBits = kFlagControl | kFlagOption | kFlagShift | kFlagCommand;

constexpr std::int64_t kKeyDelete = 51;

// Smaller windows are passed over when the largest one is sought; a window of exactly 320 by 180
// still counts.
constexpr double kSystemEventsMinWidth = 320;
constexpr double kSystemEventsMinHeight = 180;

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD, as a text field would show it.
std::string utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // The length is checked before the next unit is read, so a high surrogate at the very end
        // of the text falls through to the replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins the pair and steps i over its second half. D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Drops the last code point of UTF-8 text.
char32_t dropLastCodePoint(std::string& text) {
    if (text.empty()) return 0;
    // Walks back over continuation bytes (10xxxxxx), then one more step onto the lead byte. The
    // checks against 0 keep the index in range when the text holds continuation bytes only.
    std::size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three trailing
    // bytes. For CC 81 the lead leaves 0x0C, and the loop below makes (0x0C << 6) | 0x01 = 0x301.
    char32_t c = trailing == 0 ? lead : (lead & (0x3F >> trailing));
    for (std::size_t i = start + 1; i < text.size(); ++i) {
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    text.erase(start);
    return c;
}

// Drops the last character as Delete does: a base letter goes with the combining marks after it
// (U+0300 to U+036F, the marks the tests type).
void dropLastCharacter(std::string& text) {
    // For "e" followed by U+0301 the first pass drops the mark and goes on, the second drops the
    // "e" and returns. Text made of marks alone ends up empty.
    while (!text.empty()) {
        const char32_t c = dropLastCodePoint(text);
        if (c < 0x300 || c > 0x36F) return;
    }
}

AXCopyResult found(AXValue value) {
    return AXCopyResult{AXError::success, std::move(value)};
}
AXCopyResult failed(AXError error) {
    return AXCopyResult{error, AXValue()};
}

// Gives a pointer into the map, or null when nothing is set. The entry can change once mutex_ is
// released, so callers copy the value while they still hold it.
template <class Map>
const typename Map::mapped_type* lookup(const Map& map, const AXElement& element,
                                        std::string_view name) {
    auto it = map.find({element, std::string(name)});
    return it == map.end() ? nullptr : &it->second;
}

// An empty optional takes the entry away, so the element goes back to its ordinary answer.
template <class Map, class Value>
void assign(Map& map, const AXElement& element, std::string name, std::optional<Value> value) {
    if (value) {
        map[{element, std::move(name)}] = std::move(*value);
    } else {
        map.erase({element, std::move(name)});
    }
}

}  // namespace

SimDesktop::SimDesktop(std::shared_ptr<SimWorkspace> workspace,
                       std::shared_ptr<const Accessibility> trust,
                       std::shared_ptr<const Clock> clock)
    : workspace_(std::move(workspace)), trust_(std::move(trust)), clock_(std::move(clock)) {
    screens_.push_back(ScreenInfo{WindowRect{0, 0, 1440, 900}, WindowRect{0, 0, 1440, 875}, 1});
    // The handler takes mutex_ itself, so a workspace call that can report an activation must not
    // be made with the mutex held.
    activationObservation_ = workspace_->observeActivations([this](const RunningApplication& app) {
        std::lock_guard lock(mutex_);
        raiseApplicationLocked(app.processIdentifier);
    });
}

SimDesktop::~SimDesktop() {
    // The handler uses mutex_ and the window maps, which are declared after the token and so
    // destroyed before it. Removing the observation here ends it while they still exist.
    activationObservation_.remove();
}

// ---------------------------------------------------------------- windows

AXElement SimDesktop::addWindow(Window window) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and are not reused: 0 is the id applicationElement gives, and an element of a
    // removed window can't come to mean a later one.
    const std::uint64_t id = nextId_++;
    // Both values are read before the window is moved into the map.
    const std::int32_t pid = window.pid;
    const bool minimized = window.minimized;
    windows_[id] = WindowState{std::move(window), {}};
    stacking_.insert(stacking_.begin(), id);
    // Any change to stacking_ has to clear this flag, or idsOfLocked goes on answering from the
    // old order.
    stackingByAppCurrent_ = false;
    if (!minimized) {
        apps_[pid].focused = id;
        apps_[pid].main = id;
    }
    return AXElement{pid, id};
}

void SimDesktop::removeWindow(const AXElement& element) {
    std::lock_guard lock(mutex_);
    // Unknown elements are ignored here; forgetLocked itself needs an id that exists, since it
    // reads the window with at().
    if (findLocked(element)) forgetLocked(element.id);
}

std::optional<SimDesktop::Window> SimDesktop::window(const AXElement& element) const {
    std::lock_guard lock(mutex_);
    // Applies the toggles that have fallen due, so the copy shows the full-screen state as of now.
    settleLocked();
    const WindowState* state = findLocked(element);
    if (!state) return std::nullopt;
    return state->window;
}

std::vector<AXElement> SimDesktop::windowsOf(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    std::vector<AXElement> result;
    for (std::uint64_t id : idsOfLocked(pid)) result.push_back(AXElement{pid, id});
    return result;
}

std::vector<AXElement> SimDesktop::stackingOrder() const {
    std::lock_guard lock(mutex_);
    std::vector<AXElement> result;
    // Relies on stacking_ and windows_ holding the same ids; at() would throw for an id left in
    // only one of them.
    for (std::uint64_t id : stacking_) result.push_back(AXElement{windows_.at(id).window.pid, id});
    return result;
}

// Stores the frame as given. The window's size limits and offsets apply only to placements that go
// through placeLocked.
void SimDesktop::setFrame(const AXElement& element, WindowRect frame) {
    std::lock_guard lock(mutex_);
    if (auto* state = findLocked(element)) state->window.frame = frame;
}

void SimDesktop::setMinimized(const AXElement& element, bool minimized) {
    std::lock_guard lock(mutex_);
    if (findLocked(element)) minimizeLocked(element.id, minimized);
}

// Applies at once, whatever the transition delay. A toggle already queued for the window stays
// queued and flips this value when it is settled.
void SimDesktop::setFullScreen(const AXElement& element, bool fullScreen) {
    std::lock_guard lock(mutex_);
    if (auto* state = findLocked(element)) state->window.fullScreen = fullScreen;
}

void SimDesktop::setTitle(const AXElement& element, std::string title) {
    std::lock_guard lock(mutex_);
    if (auto* state = findLocked(element)) state->window.title = std::move(title);
}

// Changes the stacking order only; focused and main stay as they are, unlike with the raise action
// in performAction.
void SimDesktop::raise(const AXElement& element) {
    std::lock_guard lock(mutex_);
    if (findLocked(element)) raiseLocked(element.id);
}

void SimDesktop::setFocusedWindow(std::int32_t pid, std::optional<AXElement> element) {
    std::lock_guard lock(mutex_);
    // Only the id is kept, with no check that it names a window of this process. Reading the
    // attribute answers noValue while no window has that id.
    apps_[pid].focused = element ? std::optional(element->id) : std::nullopt;
}

void SimDesktop::setMainWindow(std::int32_t pid, std::optional<AXElement> element) {
    std::lock_guard lock(mutex_);
    apps_[pid].main = element ? std::optional(element->id) : std::nullopt;
}

// Counts from the next placement on; the frame the window has now is not adjusted.
void SimDesktop::setFrameBehaviour(const AXElement& element, FrameBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    if (auto* state = findLocked(element)) state->behaviour = behaviour;
}

// ---------------------------------------------------------------- shaping answers

void SimDesktop::setReadError(const AXElement& element, std::string attribute,
                              std::optional<AXError> error) {
    std::lock_guard lock(mutex_);
    // Read errors are looked up before the element is, so one set here is answered even after the
    // window has been removed.
    assign(readErrors_, element, std::move(attribute), error);
}

// While the error is set, writes of the attribute leave the state alone and are recorded with this
// error as their result.
void SimDesktop::setWriteError(const AXElement& element, std::string attribute,
                               std::optional<AXError> error) {
    std::lock_guard lock(mutex_);
    assign(writeErrors_, element, std::move(attribute), error);
}

void SimDesktop::setReadOverride(const AXElement& element, std::string attribute,
                                 std::optional<AXValue> value) {
    std::lock_guard lock(mutex_);
    // An override changes what the attribute read gives, not the window itself, and it does not
    // revive a removed window: that read still fails with invalidUIElement.
    assign(readOverrides_, element, std::move(attribute), std::move(value));
}

void SimDesktop::setActionError(const AXElement& element, std::string action,
                                std::optional<AXError> error) {
    std::lock_guard lock(mutex_);
    assign(actionErrors_, element, std::move(action), error);
}

// ---------------------------------------------------------------- keyboard

void SimDesktop::handleKeyEvent(const InputEvent& event) {
    // Only the press counts, so a press and its release act once.
    if (event.type != EventType::keyDown) return;
    const std::uint64_t modifiers = event.flags & kModifierBits;
    const auto front = workspace_->frontmostApplication();
    if (!front) return;
    const std::int32_t pid = front->processIdentifier;
    std::shared_ptr<const Pasteboard> pasteboard;
    {
        // Copying the pointer keeps the pasteboard alive for the read below, even if setPasteboard
        // replaces it meanwhile.
        std::lock_guard lock(mutex_);
        pasteboard = pasteboard_;
    }
    // Read outside the lock: the pasteboard has its own.
    const auto text = pasteboard && event.keyCode == kKeyV && modifiers == kFlagCommand
                          ? pasteboard->string()
                          : std::nullopt;

    std::lock_guard lock(mutex_);
    settleLocked();
    // Looked up, not inserted: a press in an application without windows here leaves no trace.
    const auto app = apps_.find(pid);
    const auto focused = app == apps_.end() ? std::nullopt : app->second.focused;
    // Modifiers are compared as a whole: Command-Shift-V is no paste, and as it matches none of
    // the branches below either, it does nothing.
    if (event.keyCode == kKeyV && modifiers == kFlagCommand) {
        if (text) {
            pasted_.push({pid, *text});
            texts_[pid] += *text;
        }
    } else if ((modifiers & ~kFlagShift) == 0) {
        // Shift alone still counts as plain typing. The key code is checked before the typed text,
        // so Delete never adds characters.
        if (event.keyCode == kKeyDelete) {
            // Looked up with find, so Delete in an application that holds no text creates no
            // entry.
            if (auto it = texts_.find(pid); it != texts_.end()) dropLastCharacter(it->second);
        } else if (event.typedLength > 0) {
            texts_[pid] += utf8(event.typedText());
        }
    } else if (event.keyCode == kKeyW && modifiers == kFlagCommand) {
        // Closing passes focus on to the application's next window that is not minimised, so a
        // second Command-W closes that one.
        if (focused) forgetLocked(*focused);
    } else if (event.keyCode == kKeyF && modifiers == (kFlagControl | kFlagCommand)) {
        if (!focused) return;
        // Without a clock the time stands at 0 and a queued toggle would never fall due, so the
        // change happens at once.
        if (fullScreenDelay_ <= 0 || !clock_) {
            windows_.at(*focused).window.fullScreen = !windows_.at(*focused).window.fullScreen;
        } else {
            // Queued with the time it takes effect: a press at 2 s with a delay of 0.5 s falls due
            // at 2.5 s. Two presses within the delay queue two toggles, which cancel each other
            // out once both are settled.
            pendingFullScreen_.push_back(
                PendingFullScreen{*focused, nowNanos() + secondsToNanos(fullScreenDelay_)});
        }
    }
}

void SimDesktop::setPasteboard(std::shared_ptr<const Pasteboard> pasteboard) {
    std::lock_guard lock(mutex_);
    pasteboard_ = std::move(pasteboard);
}

void SimDesktop::setFullScreenTransitionDelay(double seconds) {
    std::lock_guard lock(mutex_);
    // Holds for later presses; toggles already queued keep the due time they were given.
    fullScreenDelay_ = seconds;
}

std::string SimDesktop::text(std::int32_t pid) const {
    std::lock_guard lock(mutex_);
    const auto it = texts_.find(pid);
    return it == texts_.end() ? std::string() : it->second;
}

void SimDesktop::setText(std::int32_t pid, std::string text) {
    std::lock_guard lock(mutex_);
    texts_[pid] = std::move(text);
}

std::vector<std::pair<std::int32_t, std::string>> SimDesktop::pastedTexts() const {
    std::lock_guard lock(mutex_);
    return pasted_.entries();
}

// ---------------------------------------------------------------- scripts

SimDesktop::SystemEventsOutcome SimDesktop::placeLargestWindowThroughSystemEvents(
    std::int32_t pid, AXSize size, AXPoint position) {
    // Asked before the lock is taken, as the workspace must not be called under it.
    const auto app = workspace_->runningApplication(pid);
    if (!app || app->isTerminated) return SystemEventsOutcome::processNotFound;
    std::lock_guard lock(mutex_);
    WindowState* best = nullptr;
    double bestArea = 0;
    // The ids come front to back and a later window must be strictly larger, so of two equal areas
    // the one in front wins. 800 by 600 (480000) beats 1000 by 400 (400000). Minimised windows
    // take part too.
    for (std::uint64_t id : idsOfLocked(pid)) {
        WindowState& state = windows_.at(id);
        const WindowRect& frame = state.window.frame;
        if (frame.width < kSystemEventsMinWidth || frame.height < kSystemEventsMinHeight) continue;
        const double area = frame.width * frame.height;
        if (area > bestArea) {
            bestArea = area;
            best = &state;
        }
    }
    if (!best) return SystemEventsOutcome::windowNotFound;
    // A window that ignores System Events still yields placed, so a caller has to read the frame
    // back to learn whether it moved.
    if (!best->behaviour.ignoresSystemEvents) {
        placeLocked(*best, std::nullopt, size);
        placeLocked(*best, position, std::nullopt);
    }
    return SystemEventsOutcome::placed;
}

bool SimDesktop::closeActiveTab(const std::string& applicationName) {
    bool running = false;
    for (const auto& app : workspace_->runningApplications()) {
        // An application without a name matches nothing, since an empty optional never equals a
        // string.
        if (!app.isTerminated && app.localizedName == applicationName) running = true;
    }
    if (!running) return false;
    std::lock_guard lock(mutex_);
    // One entry per call, even when several running applications share the name.
    closedTabs_.push(applicationName);
    return true;
}

std::vector<std::string> SimDesktop::closedTabs() const {
    std::lock_guard lock(mutex_);
    return closedTabs_.entries();
}

// ---------------------------------------------------------------- records

std::vector<SimDesktop::AttributeWrite> SimDesktop::writes() const {
    std::lock_guard lock(mutex_);
    return writes_.entries();
}

std::vector<SimDesktop::ActionCall> SimDesktop::actions() const {
    std::lock_guard lock(mutex_);
    return actions_.entries();
}

std::size_t SimDesktop::attributeReads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

// Pasted texts and closed tabs are left alone; only writes, actions and the read count start over.
void SimDesktop::clearRecords() {
    std::lock_guard lock(mutex_);
    writes_.clear();
    actions_.clear();
    reads_ = 0;
}

// ---------------------------------------------------------------- Accessibility

AXElement SimDesktop::applicationElement(std::int32_t pid) const {
    // Made without checking that the process runs; reading its attributes answers cannotComplete
    // if it does not.
    return AXElement{pid, 0};
}

AXCopyResult SimDesktop::copyAttributeValue(const AXElement& element,
                                            std::string_view attribute) const {
    // A read refused for lack of trust takes no latency and is not counted.
    if (!trusted()) return failed(AXError::apiDisabled);
    // The wait comes before any state is gathered, so the answer shows the desktop as it is after
    // the delay. If clock_ is the same clock, a full-screen toggle that falls due during the wait
    // is already visible.
    waitReadLatency(element.pid);
    std::optional<RunningApplication> app;
    bool frontmost = false;
    if (element.isApplication()) {
        // Workspace facts are gathered before the lock and handed on, so that
        // readApplicationLocked need not call the workspace while mutex_ is held.
        app = workspace_->runningApplication(element.pid);
        const auto front = workspace_->frontmostApplication();
        frontmost = front && front->processIdentifier == element.pid;
    }
    std::lock_guard lock(mutex_);
    ++reads_;
    settleLocked();
    // Precedence from here on: a set error, then whether the process or window still exists, then
    // an override, then the real state.
    if (const AXError* error = lookup(readErrors_, element, attribute)) return failed(*error);
    if (element.isApplication()) {
        if (!app || app->isTerminated) return failed(AXError::cannotComplete);
        if (const AXValue* value = lookup(readOverrides_, element, attribute)) return found(*value);
        return readApplicationLocked(element, attribute, app, frontmost);
    }
    const WindowState* state = findLocked(element);
    if (!state) return failed(AXError::invalidUIElement);
    if (const AXValue* value = lookup(readOverrides_, element, attribute)) return found(*value);
    return readWindowLocked(element.id, *state, attribute);
}

// Requires app to hold a value; copyAttributeValue has turned away missing and terminated
// applications before it calls this.
AXCopyResult SimDesktop::readApplicationLocked(const AXElement& element, std::string_view attribute,
                                               const std::optional<RunningApplication>& app,
                                               bool frontmost) const {
    // The conditional makes a temporary AppState that the reference keeps alive. A process without
    // an entry reads as having neither a focused nor a main window, and no entry is added.
    const auto& appState = apps_.count(element.pid) ? apps_.at(element.pid) : AppState{};
    if (attribute == ax::windows) {
        AXValue::Array list;
        for (std::uint64_t id : idsOfLocked(element.pid))
            list.emplace_back(AXElement{element.pid, id});
        return found(AXValue(std::move(list)));
    }
    if (attribute == ax::focusedWindow || attribute == ax::mainWindow) {
        const auto id = attribute == ax::focusedWindow ? appState.focused : appState.main;
        // The stored id may name no window, as setFocusedWindow and setMainWindow do not check it.
        if (!id || !windows_.count(*id)) return failed(AXError::noValue);
        return found(AXValue(AXElement{element.pid, *id}));
    }
    if (attribute == ax::frontmost) return found(AXValue(frontmost));
    if (attribute == ax::hidden) return found(AXValue(app->isHidden));
    if (attribute == ax::title) {
        if (!app->localizedName) return failed(AXError::noValue);
        return found(AXValue(*app->localizedName));
    }
    if (attribute == ax::role) return found(AXValue("AXApplication"));
    return failed(AXError::attributeUnsupported);
}

AXCopyResult SimDesktop::readWindowLocked(std::uint64_t windowId, const WindowState& state,
                                          std::string_view attribute) const {
    const Window& window = state.window;
    const auto& appState = apps_.count(window.pid) ? apps_.at(window.pid) : AppState{};
    // True when the stored id names this very window. count comes before at, which throws for an
    // unknown id; comparing addresses works because map entries do not move.
    const auto isThis = [&](const std::optional<std::uint64_t>& id) {
        return id && windows_.count(*id) && &windows_.at(*id) == &state;
    };
    if (attribute == ax::title) return found(AXValue(window.title));
    if (attribute == ax::minimized) return found(AXValue(window.minimized));
    if (attribute == ax::fullScreen) return found(AXValue(window.fullScreen));
    if (attribute == ax::position) return found(AXValue(AXPoint{window.frame.x, window.frame.y}));
    if (attribute == ax::size) {
        return found(AXValue(AXSize{window.frame.width, window.frame.height}));
    }
    if (attribute == ax::main) return found(AXValue(isThis(appState.main)));
    if (attribute == ax::focused) return found(AXValue(isThis(appState.focused)));
    if (attribute == ax::role) return found(AXValue("AXWindow"));
    // Window numbers are given as a double, which holds whole numbers exactly up to 2^53.
    if (attribute == ax::windowNumber) return found(AXValue(static_cast<double>(windowId)));
    return failed(AXError::attributeUnsupported);
}

// Records each write with its result, refused ones included.
AXError SimDesktop::setAttributeValue(const AXElement& element, std::string_view attribute,
                                      const AXValue& value) {
    if (!trusted()) {
        recordWrite(element, attribute, value, AXError::apiDisabled);
        return AXError::apiDisabled;
    }
    // Application attributes lead to workspace calls, so this path runs without the lock;
    // setApplicationAttribute and recordWrite each take it briefly themselves.
    if (element.isApplication()) {
        const AXError result = setApplicationAttribute(element, attribute, value);
        recordWrite(element, attribute, value, result);
        return result;
    }
    std::lock_guard lock(mutex_);
    settleLocked();
    AXError result = AXError::success;
    if (const AXError* error = lookup(writeErrors_, element, attribute)) {
        result = *error;
    } else if (findLocked(element)) {
        result = writeWindowLocked(element.id, attribute, value);
    } else {
        result = AXError::invalidUIElement;
    }
    // Pushed directly, because recordWrite would lock mutex_ a second time on this thread.
    writes_.push(AttributeWrite{element, std::string(attribute), value, result});
    return result;
}

AXError SimDesktop::setApplicationAttribute(const AXElement& element, std::string_view attribute,
                                            const AXValue& value) {
    {
        std::lock_guard lock(mutex_);
        // The error is copied out while the lock is held, and the lock is gone before the
        // workspace is called below.
        if (const AXError* error = lookup(writeErrors_, element, attribute)) return *error;
    }
    const auto app = workspace_->runningApplication(element.pid);
    if (!app || app->isTerminated) return AXError::cannotComplete;
    const bool* flag = value.as<bool>();
    if (attribute == ax::frontmost) {
        if (!flag) return AXError::illegalArgument;
        // Writing false succeeds without effect: an application leaves the front only when another
        // one is activated.
        if (!*flag) return AXError::success;
        // The activation reaches the observer set up in the constructor, which brings the
        // application's windows forward.
        return workspace_->activate(element.pid, ActivationOptions{false, true})
                   ? AXError::success
                   : AXError::cannotComplete;
    }
    if (attribute == ax::hidden) {
        if (!flag) return AXError::illegalArgument;
        const bool accepted =
            *flag ? workspace_->hide(element.pid) : workspace_->unhide(element.pid);
        return accepted ? AXError::success : AXError::cannotComplete;
    }
    return AXError::attributeUnsupported;
}

// The id must exist, which setAttributeValue has checked. A value of the wrong type gives
// illegalArgument and changes nothing.
AXError SimDesktop::writeWindowLocked(std::uint64_t id, std::string_view attribute,
                                      const AXValue& value) {
    WindowState& state = windows_.at(id);
    Window& window = state.window;
    if (attribute == ax::position) {
        const auto* point = value.as<AXPoint>();
        if (!point) return AXError::illegalArgument;
        if (!state.behaviour.ignoresAccessibilityWrites) placeLocked(state, *point, std::nullopt);
        return AXError::success;
    }
    if (attribute == ax::size) {
        const auto* size = value.as<AXSize>();
        if (!size) return AXError::illegalArgument;
        if (!state.behaviour.ignoresAccessibilityWrites) placeLocked(state, std::nullopt, *size);
        return AXError::success;
    }
    const bool* flag = value.as<bool>();
    if (attribute == ax::minimized) {
        if (!flag) return AXError::illegalArgument;
        // Goes through minimizeLocked rather than setting the flag, so that focus moves on or the
        // window is raised.
        minimizeLocked(id, *flag);
        return AXError::success;
    }
    if (attribute == ax::fullScreen) {
        if (!flag) return AXError::illegalArgument;
        // Takes effect at once; the transition delay applies only to the key combination.
        window.fullScreen = *flag;
        return AXError::success;
    }
    if (attribute == ax::main || attribute == ax::focused) {
        if (!flag) return AXError::illegalArgument;
        // A reference to the application's slot, so the lines below serve both attributes.
        auto& slot = attribute == ax::main ? apps_[window.pid].main : apps_[window.pid].focused;
        if (*flag) {
            slot = id;
        } else if (slot == id) {
            // False clears the slot only if this window holds it; writing false to an unfocused
            // window leaves the focused one in place.
            slot.reset();
        }
        return AXError::success;
    }
    // These can be read but not written, hence a different error than for an attribute the window
    // does not know.
    if (attribute == ax::title || attribute == ax::role) return AXError::cannotComplete;
    return AXError::attributeUnsupported;
}

AXError SimDesktop::performAction(const AXElement& element, std::string_view action) {
    AXError result = AXError::success;
    if (!trusted()) {
        result = AXError::apiDisabled;
    } else {
        std::lock_guard lock(mutex_);
        // A set error comes first, even ahead of the checks for an unknown action or a missing
        // window.
        if (const AXError* error = lookup(actionErrors_, element, action)) {
            result = *error;
        } else if (element.isApplication() || action != ax::raiseAction) {
            result = AXError::actionUnsupported;
        } else if (!findLocked(element)) {
            result = AXError::invalidUIElement;
        } else {
            // If the raise is refused the stacking stays, yet the window still becomes main and
            // focused and the result is success. The application itself is not activated.
            raiseLocked(element.id);
            apps_[element.pid].main = element.id;
            apps_[element.pid].focused = element.id;
        }
    }
    // The earlier guard ended with its block, so locking again is fine. Recording here covers the
    // untrusted case too, but the raise and its record are two separate holds of the lock.
    std::lock_guard lock(mutex_);
    actions_.push(ActionCall{element, std::string(action), result});
    return result;
}

void SimDesktop::setReadLatency(std::int32_t pid, double seconds,
                                std::shared_ptr<ManualClock> clock) {
    std::lock_guard lock(mutex_);
    // A null clock keeps the one set before. There is one latency clock for all processes, while
    // the durations are kept per process.
    if (clock) latencyClock_ = std::move(clock);
    if (seconds > 0) {
        readLatencyNanos_[pid] = secondsToNanos(seconds);
    } else {
        readLatencyNanos_.erase(pid);
    }
}

void SimDesktop::setRaiseRefused(const AXElement& element, bool refused) {
    std::lock_guard lock(mutex_);
    if (refused) {
        // Kept by id alone. As ids are not reused, an entry left by a removed window affects no
        // later one.
        raiseRefused_.insert(element.id);
    } else {
        raiseRefused_.erase(element.id);
    }
}

void SimDesktop::waitReadLatency(std::int32_t pid) const {
    std::shared_ptr<ManualClock> clock;
    std::int64_t nanos = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = readLatencyNanos_.find(pid);
        if (it == readLatencyNanos_.end() || !latencyClock_) return;
        // Clock and duration are copied so that the clock moves on with mutex_ free. A process
        // without a latency returns above and leaves the clock alone.
        clock = latencyClock_;
        nanos = it->second;
    }
    clock->advanceNanos(nanos);
}

// ---------------------------------------------------------------- helpers

bool SimDesktop::trusted() const {
    // Asks anew on each call, so trust that changes during a run takes effect with the next one.
    return !trust_ || trust_->isProcessTrusted();
}

std::int64_t SimDesktop::nowNanos() const {
    return clock_ ? clock_->uptimeNanos() : 0;
}

// Const so that reads can call it; the windows and the queue it changes are mutable for that
// reason.
void SimDesktop::settleLocked() const {
    if (pendingFullScreen_.empty()) return;
    const std::int64_t now = nowNanos();
    std::vector<PendingFullScreen> waiting;
    for (const auto& pending : pendingFullScreen_) {
        // A toggle due at 2.5 s still waits at 2.4 s and is applied at exactly 2.5 s. One whose
        // window has gone is dropped without effect.
        if (pending.dueNanos > now) {
            waiting.push_back(pending);
        } else if (auto it = windows_.find(pending.id); it != windows_.end()) {
            it->second.window.fullScreen = !it->second.window.fullScreen;
        }
    }
    pendingFullScreen_ = std::move(waiting);
}

// Both id and process must match. An application element finds nothing, as no window has id 0. The
// pointer stays valid until that window is erased, since adding other windows does not move map
// entries.
SimDesktop::WindowState* SimDesktop::findLocked(const AXElement& element) {
    auto it = windows_.find(element.id);
    if (it == windows_.end() || it->second.window.pid != element.pid) return nullptr;
    return &it->second;
}

const SimDesktop::WindowState* SimDesktop::findLocked(const AXElement& element) const {
    auto it = windows_.find(element.id);
    if (it == windows_.end() || it->second.window.pid != element.pid) return nullptr;
    return &it->second;
}

// Returns a copy, so a caller's loop is not disturbed when the stacking order changes or the index
// is made again.
std::vector<std::uint64_t> SimDesktop::idsOfLocked(std::int32_t pid) const {
    if (!stackingByAppCurrent_) {
        stackingByApp_.clear();
        // One pass over the whole order, which keeps each application's ids front to back.
        for (std::uint64_t id : stacking_) stackingByApp_[windows_.at(id).window.pid].push_back(id);
        stackingByAppCurrent_ = true;
    }
    const auto found = stackingByApp_.find(pid);
    return found == stackingByApp_.end() ? std::vector<std::uint64_t>() : found->second;
}

void SimDesktop::raiseLocked(std::uint64_t id) {
    // The check sits here so that raise, the raise action and un-minimising all respect it;
    // raiseApplicationLocked has its own.
    if (raiseRefused_.count(id) != 0) return;
    // Taken out before it is put in front, so that each id stays in the order once.
    std::erase(stacking_, id);
    stacking_.insert(stacking_.begin(), id);
    stackingByAppCurrent_ = false;
}

void SimDesktop::raiseApplicationLocked(std::int32_t pid) {
    std::vector<std::uint64_t> raised;
    std::vector<std::uint64_t> others;
    // Splits the order in two and keeps the sequence within each part. Activating B turns A1 B1 A2
    // B2 into B1 B2 A1 A2; with B2 minimised it gives B1 A1 A2 B2.
    for (std::uint64_t id : stacking_) {
        const Window& window = windows_.at(id).window;
        const bool raises = window.pid == pid && !window.minimized && raiseRefused_.count(id) == 0;
        (raises ? raised : others).push_back(id);
    }
    raised.insert(raised.end(), others.begin(), others.end());
    stacking_ = std::move(raised);
    stackingByAppCurrent_ = false;
}

void SimDesktop::minimizeLocked(std::uint64_t id, bool minimized) {
    WindowState& state = windows_.at(id);
    state.window.minimized = minimized;
    const std::int32_t pid = state.window.pid;
    if (!minimized) {
        // Coming back raises the window but does not make it focused or main.
        raiseLocked(id);
        return;
    }
    // A minimised window hands focus and main status to the next window of its application.
    std::optional<std::uint64_t> next;
    // Picks the frontmost other window that is not minimised. If there is none, next stays empty
    // and the application is left without a focused or main window.
    for (std::uint64_t other : idsOfLocked(pid)) {
        if (other != id && !windows_.at(other).window.minimized) {
            next = other;
            break;
        }
    }
    auto& app = apps_[pid];
    if (app.focused == id) app.focused = next;
    if (app.main == id) app.main = next;
}

void SimDesktop::forgetLocked(std::uint64_t id) {
    const std::int32_t pid = windows_.at(id).window.pid;
    // Has to come before the erase: it reads the window with at() and passes focus and main on to
    // the next one.
    minimizeLocked(id, true);
    windows_.erase(id);
    // The id must leave the stacking order as well, since the loops over it look each one up with
    // at().
    std::erase(stacking_, id);
    stackingByAppCurrent_ = false;
    auto& app = apps_[pid];
    if (app.focused == id) app.focused.reset();
    if (app.main == id) app.main.reset();
}

// An empty optional leaves that half of the frame as it is, so position and size can be set apart.
void SimDesktop::placeLocked(WindowState& state, std::optional<AXPoint> position,
                             std::optional<AXSize> size) {
    const FrameBehaviour& behaviour = state.behaviour;
    WindowRect& frame = state.window.frame;
    if (position) {
        frame.x = position->x + behaviour.offset.x;
        frame.y = position->y + behaviour.offset.y;
    }
    if (size) {
        double width = size->width;
        double height = size->height;
        // The limits come first and the offset after them: with a minimum width of 400 and a width
        // offset of 5, a request for 300 gives 405. The maximum is applied last, so it wins over a
        // larger minimum.
        if (behaviour.minWidth) width = std::max(width, *behaviour.minWidth);
        if (behaviour.minHeight) height = std::max(height, *behaviour.minHeight);
        if (behaviour.maxWidth) width = std::min(width, *behaviour.maxWidth);
        if (behaviour.maxHeight) height = std::min(height, *behaviour.maxHeight);
        frame.width = width + behaviour.offset.width;
        frame.height = height + behaviour.offset.height;
    }
}

// Takes the lock itself, so it must be called without it.
void SimDesktop::recordWrite(const AXElement& element, std::string_view attribute,
                             const AXValue& value, AXError result) {
    std::lock_guard lock(mutex_);
    writes_.push(AttributeWrite{element, std::string(attribute), value, result});
}

}  // namespace nuvek
