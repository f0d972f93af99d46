/*
 * Answers reads, changes and actions on application and window elements by passing them to the
 * client windows and the workspace. Each public call but applicationElement first checks trust,
 * then branches on whether the element is an application or a window. Listing an application's
 * windows fills listed_, from which readWindow serves titles and states for a short while; setters
 * and the raise action empty it before they act. The mutex covers that map alone and is not held
 * during calls to the window or workspace objects.
 */
#include "platform/x11/X11AccessibilityElements.h"

#include <algorithm>

namespace nuvek {
namespace {

// Meant for window elements only; callers have ruled out application elements before they get
// here.
xcb_window_t windowOf(const AXElement& element) {
    return static_cast<xcb_window_t>(element.id);
}

AXCopyResult value(AXValue v) {
    return AXCopyResult{AXError::success, std::move(v)};
}

AXCopyResult failed(AXError error) {
    return AXCopyResult{error, AXValue()};
}

// Success means the request was accepted, not that the window manager has carried it out.
AXError sent(bool accepted) {
    return accepted ? AXError::success : AXError::cannotComplete;
}

}  // namespace

X11AccessibilityElements::X11AccessibilityElements(std::shared_ptr<X11ClientWindows> windows,
                                                   std::shared_ptr<X11Workspace> workspace,
                                                   std::shared_ptr<const Accessibility> trust)
    : windows_(std::move(windows)), workspace_(std::move(workspace)), trust_(std::move(trust)) {}

bool X11AccessibilityElements::trusted() const {
    return !trust_ || trust_->isProcessTrusted();
}

// Window id 0 is never a real X window, so it can stand for the application itself. Whether the
// process exists is not checked here; reads find that out later.
AXElement X11AccessibilityElements::applicationElement(std::int32_t pid) const {
    return AXElement{pid, 0};
}

std::vector<X11Client> X11AccessibilityElements::windowsOf(std::int32_t pid) const {
    auto stacking = windows_->stackingOrder();
    // The order arrives bottom to top; reversed, the front-most window comes first, which
    // focusedWindowOf relies on.
    std::reverse(stacking.begin(), stacking.end());
    // pids[i] belongs to stacking[i], so the list must not be reordered or filtered between this
    // call and the loop.
    const auto pids = windows_->pidsOf(stacking);
    std::vector<xcb_window_t> own;
    for (std::size_t i = 0; i < stacking.size(); ++i) {
        if (pids[i] == pid) own.push_back(stacking[i]);
    }
    // Only titles and states are requested, which is why a listing can answer those attributes but
    // not position or size.
    auto clients =
        windows_->describe(own, X11ClientWindows::titlePart | X11ClientWindows::statesPart);
    std::erase_if(clients, [](const X11Client& client) { return !client.isApplicationWindow(); });
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard guard(mutex_);
    // Clearing out old readings at each listing keeps closed windows from piling up in the map.
    // Recent readings of other applications stay.
    std::erase_if(listed_,
                  [&](const auto& entry) { return now - entry.second.at >= snapshotLifetime; });
    for (const X11Client& client : clients) listed_[client.window] = Listed{client, now};
    return clients;
}

// Returns a copy, so the caller can use it after the lock is released. With a lifetime of 200 ms,
// a reading 199 ms old is served, while one of exactly 200 ms is erased and counts as missing.
std::optional<X11Client> X11AccessibilityElements::recent(xcb_window_t window) const {
    const std::lock_guard guard(mutex_);
    const auto found = listed_.find(window);
    if (found == listed_.end()) return std::nullopt;
    if (std::chrono::steady_clock::now() - found->second.at >= snapshotLifetime) {
        listed_.erase(found);
        return std::nullopt;
    }
    return found->second.client;
}

// Drops the readings of every window, not just the one being changed, since hiding or activating
// can alter the state of others too.
void X11AccessibilityElements::forget() {
    const std::lock_guard guard(mutex_);
    listed_.clear();
}

// Prefers the active window if it is among this application's listed windows, else takes the
// front-most one that is not minimised. With no windows, or only minimised ones, there is no
// answer and the caller reports noValue. Like any listing, this also refreshes listed_.
std::optional<AXElement> X11AccessibilityElements::focusedWindowOf(std::int32_t pid) const {
    const xcb_window_t active = windows_->activeWindow();
    const auto own = windowsOf(pid);
    for (const X11Client& client : own) {
        if (client.window == active) return AXElement{pid, client.window};
    }
    // The window that takes the focus when the application comes forward.
    for (const X11Client& client : own) {
        if (!client.minimized) return AXElement{pid, client.window};
    }
    return std::nullopt;
}

AXCopyResult X11AccessibilityElements::copyAttributeValue(const AXElement& element,
                                                          std::string_view attribute) const {
    if (!trusted()) return failed(AXError::apiDisabled);
    return element.isApplication() ? readApplication(element, attribute)
                                   : readWindow(element, attribute);
}

AXCopyResult X11AccessibilityElements::readApplication(const AXElement& element,
                                                       std::string_view attribute) const {
    const std::int32_t pid = element.pid;
    if (attribute == ax::windows) {
        std::vector<AXElement> list;
        for (const X11Client& client : windowsOf(pid))
            list.push_back(AXElement{pid, client.window});
        return value(AXValue::elements(list));
    }
    if (attribute == ax::focusedWindow || attribute == ax::mainWindow) {
        const auto window = focusedWindowOf(pid);
        return window ? value(AXValue(*window)) : failed(AXError::noValue);
    }
    if (attribute == ax::role) return value(AXValue("AXApplication"));
    // The attributes above are answered without this lookup, so a process unknown to the workspace
    // still has a role and a window list, perhaps empty. From here on it gives invalidUIElement,
    // even for an attribute that is not supported.
    const auto application = workspace_->runningApplication(pid);
    if (!application) return failed(AXError::invalidUIElement);
    if (attribute == ax::frontmost) return value(AXValue(application->isActive));
    if (attribute == ax::hidden) return value(AXValue(application->isHidden));
    if (attribute == ax::title) return value(AXValue(application->localizedName.value_or("")));
    return failed(AXError::attributeUnsupported);
}

AXCopyResult X11AccessibilityElements::readWindow(const AXElement& element,
                                                  std::string_view attribute) const {
    const xcb_window_t window = windowOf(element);
    // Role and number come from the element alone, without asking the server. A window id has 32
    // bits, so a double holds it exactly.
    if (attribute == ax::role) return value(AXValue("AXWindow"));
    if (attribute == ax::windowNumber) return value(AXValue(static_cast<double>(window)));
    if (attribute == ax::title || attribute == ax::minimized || attribute == ax::fullScreen) {
        // Without a recent listing, control falls through to the single reads below, which ask
        // about this window only.
        if (const auto listed = recent(window)) {
            if (attribute == ax::title) return value(AXValue(listed->title));
            return value(
                AXValue(attribute == ax::minimized ? listed->minimized : listed->fullScreen));
        }
    }
    if (attribute == ax::title) {
        auto title = windows_->title(window);
        return title ? value(AXValue(std::move(*title))) : failed(AXError::invalidUIElement);
    }
    if (attribute == ax::minimized || attribute == ax::fullScreen) {
        const auto states = windows_->states(window);
        if (!states) return failed(AXError::invalidUIElement);
        return value(AXValue(attribute == ax::minimized ? states->minimized : states->fullScreen));
    }
    if (attribute == ax::position || attribute == ax::size) {
        const auto frame = windows_->frame(window);
        if (!frame) return failed(AXError::invalidUIElement);
        return attribute == ax::position ? value(AXValue(AXPoint{frame->x, frame->y}))
                                         : value(AXValue(AXSize{frame->width, frame->height}));
    }
    // Main and focused mean the same here: being the desktop's active window.
    if (attribute == ax::main || attribute == ax::focused) {
        return value(AXValue(windows_->activeWindow() == window));
    }
    return failed(AXError::attributeUnsupported);
}

AXError X11AccessibilityElements::setAttributeValue(const AXElement& element,
                                                    std::string_view attribute,
                                                    const AXValue& newValue) {
    if (!trusted()) return AXError::apiDisabled;
    // Done before the request is even validated, so a rejected attribute or value also costs the
    // next reader a fresh read.
    forget();
    return element.isApplication() ? setApplication(element, attribute, newValue)
                                   : setWindow(element, attribute, newValue);
}

AXError X11AccessibilityElements::setApplication(const AXElement& element,
                                                 std::string_view attribute,
                                                 const AXValue& newValue) {
    const bool* flag = newValue.as<bool>();
    // The attribute is judged before the value: an unknown attribute gives attributeUnsupported
    // even with a value of the wrong type.
    if (attribute != ax::frontmost && attribute != ax::hidden) return AXError::attributeUnsupported;
    if (!flag) return AXError::illegalArgument;
    if (attribute == ax::frontmost) {
        // There is no request for giving up the front, so false is accepted and changes nothing.
        if (!*flag) return AXError::success;
        return workspace_->activate(element.pid, ActivationOptions{}) ? AXError::success
                                                                      : AXError::cannotComplete;
    }
    const bool done = *flag ? workspace_->hide(element.pid) : workspace_->unhide(element.pid);
    return sent(done);
}

// Shared by un-minimising and by setting main or focused. The workspace learns of the choice
// before activation is requested, and the note remains if that request is not accepted.
AXError X11AccessibilityElements::choose(const AXElement& element) {
    workspace_->noteChosenWindow(element.pid, windowOf(element));
    return sent(windows_->activate(windowOf(element)));
}

AXError X11AccessibilityElements::setWindow(const AXElement& element, std::string_view attribute,
                                            const AXValue& newValue) {
    const xcb_window_t window = windowOf(element);
    if (attribute == ax::position) {
        const auto* point = newValue.as<AXPoint>();
        if (!point) return AXError::illegalArgument;
        // The two absent values are width and height, so a move leaves the size out of the
        // request; setting the size below leaves out the position in the same way.
        return sent(windows_->moveResize(window, {point->x, point->y, std::nullopt, std::nullopt}));
    }
    if (attribute == ax::size) {
        const auto* size = newValue.as<AXSize>();
        if (!size) return AXError::illegalArgument;
        return sent(
            windows_->moveResize(window, {std::nullopt, std::nullopt, size->width, size->height}));
    }
    // Null when the value is not a bool. Each branch tests it for itself, so an unknown attribute
    // still reaches attributeUnsupported at the end.
    const bool* flag = newValue.as<bool>();
    if (attribute == ax::minimized) {
        if (!flag) return AXError::illegalArgument;
        return *flag ? sent(windows_->iconify(window)) : choose(element);
    }
    if (attribute == ax::fullScreen) {
        if (!flag) return AXError::illegalArgument;
        return sent(windows_->setFullScreen(window, *flag));
    }
    if (attribute == ax::main || attribute == ax::focused) {
        if (!flag) return AXError::illegalArgument;
        // As with frontmost, false succeeds without doing anything: focus is only moved by
        // choosing another window.
        return *flag ? choose(element) : AXError::success;
    }
    return AXError::attributeUnsupported;
}

AXError X11AccessibilityElements::performAction(const AXElement& element, std::string_view action) {
    if (!trusted()) return AXError::apiDisabled;
    // Raising is the one action, and for windows only. Unlike choose(), it notes the window but
    // asks for a raise instead of an activation.
    if (element.isApplication() || action != ax::raiseAction) return AXError::actionUnsupported;
    forget();
    workspace_->noteChosenWindow(element.pid, windowOf(element));
    return sent(windows_->raise(windowOf(element)));
}

}  // namespace nuvek
