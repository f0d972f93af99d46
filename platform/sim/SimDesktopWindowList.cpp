/*
 * Answers window-list and display queries from state held in memory. A list request fetches the
 * running applications, takes mutex_, and turns the stacked windows into keyed entries, unless an
 * override or the unavailable flag decides the answer first. Screens are replaced as a whole, and
 * their observers, kept under a separate mutex, are called afterwards with neither lock held.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <unordered_map>

namespace nuvek {

// The window list and the displays of the simulated desktop.

void SimDesktop::setExtraFrontEntries(std::vector<WindowInfo> entries) {
    std::lock_guard lock(mutex_);
    extraFrontEntries_ = std::move(entries);
}

void SimDesktop::setWindowListOverride(std::optional<std::vector<WindowInfo>> entries) {
    std::lock_guard lock(mutex_);
    windowListOverride_ = std::move(entries);
}

void SimDesktop::setWindowListUnavailable(bool unavailable) {
    std::lock_guard lock(mutex_);
    windowListUnavailable_ = unavailable;
}

// Unavailable wins over an override and gives nullopt; an override without entries still gives an
// empty list. An override comes back as stored, whatever the options say.
std::optional<std::vector<WindowInfo>> SimDesktop::copyWindowInfo(std::uint32_t options,
                                                                  std::uint32_t) const {
    // Fetched before mutex_ is taken, so this call into the workspace does not run under the lock.
    const auto apps = workspace_->runningApplications();
    std::lock_guard lock(mutex_);
    settleLocked();
    if (windowListUnavailable_) return std::nullopt;
    if (windowListOverride_) return windowListOverride_;
    const bool onScreenOnly = (options & windowinfo::optionOnScreenOnly) != 0;
    // Each window's application found by a table made once, not by a search per window.
    std::unordered_map<std::int32_t, const RunningApplication*> byPid;
    // The pointers lead into apps, which must stay unchanged while the table is in use. If a pid
    // occurs twice, the first application is kept.
    for (const auto& app : apps) byPid.try_emplace(app.processIdentifier, &app);
    // Extra entries come first and bypass the on-screen filter.
    std::vector<WindowInfo> list = extraFrontEntries_;
    for (std::uint64_t id : stacking_) {
        // at() throws for an unknown id, so every id in stacking_ must have its window in
        // windows_.
        const WindowState& state = windows_.at(id);
        const auto found = byPid.find(state.window.pid);
        const RunningApplication* app = found == byPid.end() ? nullptr : found->second;
        // A window whose pid matches no application counts as not shown, but an unfiltered request
        // still lists it, without an owner name.
        const bool shown = app && !app->isTerminated && !app->isHidden && !state.window.minimized;
        if (onScreenOnly && !shown) continue;
        list.push_back(entryLocked(state, app, id));
    }
    return list;
}

// Numbers come in the three forms the real list mixes: integers for ids and layers, a double
// for the alpha, boxed numbers for the bounds.
WindowInfo SimDesktop::entryLocked(const WindowState& state, const RunningApplication* app,
                                   std::uint64_t id) const {
    const Window& window = state.window;
    WindowInfo entry;
    entry[std::string(windowinfo::number)] = static_cast<std::int64_t>(id);
    entry[std::string(windowinfo::layer)] = window.layer;
    entry[std::string(windowinfo::alpha)] = window.alpha;
    entry[std::string(windowinfo::bounds)] = WindowInfo{
        {"X", WindowInfoNumber{window.frame.x}},
        {"Y", WindowInfoNumber{window.frame.y}},
        {"Width", WindowInfoNumber{window.frame.width}},
        {"Height", WindowInfoNumber{window.frame.height}},
    };
    entry[std::string(windowinfo::ownerPID)] = static_cast<std::int64_t>(window.pid);
    // An unknown owner name or an empty title leaves its key out, so readers must cope with a
    // missing key.
    if (app && app->localizedName) entry[std::string(windowinfo::ownerName)] = *app->localizedName;
    if (!window.title.empty()) entry[std::string(windowinfo::name)] = window.title;
    return entry;
}

void SimDesktop::setScreens(std::vector<ScreenInfo> screens, std::size_t mainIndex) {
    {
        std::lock_guard lock(mutex_);
        screens_ = std::move(screens);
        mainScreenIndex_ = mainIndex;
    }
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(screenObservers_->mutex);
        // Copied so that handlers run unlocked and may query the screens or add and remove
        // observers. One removed during this round is still called.
        for (const auto& entry : screenObservers_->handlers) handlers.push_back(entry.second);
    }
    for (const auto& handler : handlers) handler();
}

std::optional<WindowRect> SimDesktop::displayBounds(std::uint32_t display) const {
    std::lock_guard lock(mutex_);
    if (screens_.empty()) return std::nullopt;
    const double primaryHeight = screens_.front().frame.height;
    for (const ScreenInfo& screen : screens_) {
        if (screen.displayNumber != display) continue;
        const WindowRect& f = screen.frame;
        // Flips the y axis about the height of the first screen, not the main one. With a first
        // screen 1000 high, a screen at y 1000 and 800 high gets y 1000 - 1800 = -800.
        return WindowRect{f.x, primaryHeight - (f.y + f.height), f.width, f.height};
    }
    return std::nullopt;
}

ObserverToken SimDesktop::observeChanges(std::function<void()> handler) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(screenObservers_->mutex);
        id = screenObservers_->nextID++;
        screenObservers_->handlers.emplace(id, std::move(handler));
    }
    // The weak pointer makes removal do nothing once the observer table is gone.
    return ObserverToken([weak = std::weak_ptr<ScreenObservers>(screenObservers_), id] {
        if (auto observers = weak.lock()) {
            std::lock_guard lock(observers->mutex);
            observers->handlers.erase(id);
        }
    });
}

void SimDesktop::setNoMainScreen() {
    std::lock_guard lock(mutex_);
    mainScreenIndex_.reset();
}

std::vector<ScreenInfo> SimDesktop::screens() const {
    std::lock_guard lock(mutex_);
    return screens_;
}

std::optional<ScreenInfo> SimDesktop::mainScreen() const {
    std::lock_guard lock(mutex_);
    // setScreens stores the index unchecked, so one past the end is caught here and gives no main
    // screen.
    if (!mainScreenIndex_ || *mainScreenIndex_ >= screens_.size()) return std::nullopt;
    return screens_[*mainScreenIndex_];
}

}  // namespace nuvek
