/*
 * Keeps the simulated desktop's running and installed applications in memory and turns activating,
 * hiding, opening and quitting into changes of those records. Methods ending in Locked expect
 * mutex_ to be held; a change observers should hear of comes back as a Notice, a copy of the
 * handlers paired with a copy of the application. Callers send it after releasing mutex_, so a
 * handler may call the workspace again. The observers' own mutex is taken inside mutex_, not the
 * other way round. Delayed quits have no timer: they take effect when the running applications are
 * next listed or looked up by pid.
 */
#include "platform/sim/SimWorkspace.h"

#include <algorithm>
#include <utility>

namespace nuvek {

// The program's own record is held apart from running_, so it is not listed as running unless it
// is added there too.
SimWorkspace::SimWorkspace() {
    current_.processIdentifier = 1;
    current_.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
    current_.localizedName = "云杉工坊";
    current_.activationPolicy = ActivationPolicy::regular;
}

std::int32_t SimWorkspace::addRunning(RunningApplication application) {
    std::optional<Notice> notice;
    std::int32_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        // A pid of 0 asks for the next number from nextPid_; another value is kept as given.
        if (application.processIdentifier == 0) application.processIdentifier = nextPid_++;
        pid = application.processIdentifier;
        const bool active = application.isActive;
        // Added as inactive even when it should be in front, so that activateLocked sets the flag,
        // clears it on the others and makes the notice.
        application.isActive = false;
        running_.push_back(std::move(application));
        if (active) notice = activateLocked(pid);
    }
    send(notice);
    return pid;
}

void SimWorkspace::terminate(std::int32_t pid, bool keepListed) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        notice = terminateLocked(pid, keepListed);
    }
    send(notice);
}

void SimWorkspace::setFrontmost(std::optional<std::int32_t> pid) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        if (pid) {
            notice = activateLocked(*pid);
        } else {
            // With no pid nobody is in front, and no notice goes out, since observers hear of
            // activations but not of losing the front.
            for (auto& app : running_) app.isActive = false;
        }
    }
    send(notice);
}

// Sets just the flag: unlike hide(), it records no request and leaves an active application in
// front.
void SimWorkspace::setHidden(std::int32_t pid, bool hidden) {
    std::lock_guard lock(mutex_);
    if (auto* app = findLocked(pid)) app->isHidden = hidden;
}

void SimWorkspace::installApplication(const std::filesystem::path& bundleURL,
                                      std::optional<std::string> bundleIdentifier,
                                      RunningApplication launchedAs) {
    std::lock_guard lock(mutex_);
    // The two arguments overwrite whatever launchedAs carried, so the lookup by identifier and the
    // launched application agree.
    launchedAs.bundleIdentifier = bundleIdentifier;
    launchedAs.bundleURL = bundleURL;
    // The name defaults to the bundle's file name without its extension: "/Applications/Notes.app"
    // gives "Notes".
    if (!launchedAs.localizedName) launchedAs.localizedName = bundleURL.stem().string();
    installed_[bundleURL] = Installed{std::move(bundleIdentifier), std::move(launchedAs)};
}

void SimWorkspace::uninstallApplication(const std::filesystem::path& bundleURL) {
    std::lock_guard lock(mutex_);
    installed_.erase(bundleURL);
}

void SimWorkspace::setWebAddressHandler(std::optional<std::filesystem::path> bundleURL) {
    std::lock_guard lock(mutex_);
    webHandler_ = std::move(bundleURL);
}

void SimWorkspace::setCurrentApplication(RunningApplication application) {
    std::lock_guard lock(mutex_);
    current_ = std::move(application);
}

void SimWorkspace::setActivationRefused(std::int32_t pid, bool refused) {
    std::lock_guard lock(mutex_);
    if (refused) {
        activationRefused_.insert(pid);
    } else {
        activationRefused_.erase(pid);
    }
}

void SimWorkspace::setHideRefused(std::int32_t pid, bool refused) {
    std::lock_guard lock(mutex_);
    if (refused) {
        hideRefused_.insert(pid);
    } else {
        hideRefused_.erase(pid);
    }
}

// Switching this off does not apply the activations already queued; they wait for
// applyDeferredActivations().
void SimWorkspace::setActivationsDeferred(bool deferred) {
    std::lock_guard lock(mutex_);
    activationsDeferred_ = deferred;
}

std::size_t SimWorkspace::applyDeferredActivations() {
    std::vector<std::optional<Notice>> notices;
    {
        std::lock_guard lock(mutex_);
        // Replays in the order of the requests, so the last one still running ends in front. The
        // exchange empties the queue, so nothing is applied twice.
        for (std::int32_t pid : std::exchange(deferredActivations_, {})) {
            notices.push_back(activateLocked(pid));
        }
    }
    for (const auto& notice : notices) send(notice);
    // Counts the queued requests, not the activations: with pids 5 and 7 queued and 7 ended since,
    // the result is 2 although one notice was sent.
    return notices.size();
}

void SimWorkspace::setOpenFailure(const std::filesystem::path& bundleURL,
                                  std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    if (error) {
        openFailures_[bundleURL] = std::move(*error);
    } else {
        openFailures_.erase(bundleURL);
    }
}

void SimWorkspace::setOpenCompletionsHeld(bool held) {
    std::lock_guard lock(mutex_);
    openCompletionsHeld_ = held;
}

std::size_t SimWorkspace::deliverOpenCompletions() {
    std::vector<std::function<void()>> completions;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and run without it. A completion that opens another application
        // while holding is still on adds to the new list, which waits for the next call.
        completions = std::exchange(heldCompletions_, {});
    }
    for (auto& completion : completions) completion();
    return completions.size();
}

std::vector<SimWorkspace::ActivationRequest> SimWorkspace::activationRequests() const {
    std::lock_guard lock(mutex_);
    return activationRequests_.entries();
}

std::vector<std::int32_t> SimWorkspace::hideRequests() const {
    std::lock_guard lock(mutex_);
    return hideRequests_.entries();
}

std::vector<std::int32_t> SimWorkspace::unhideRequests() const {
    std::lock_guard lock(mutex_);
    return unhideRequests_.entries();
}

std::vector<SimWorkspace::OpenRequest> SimWorkspace::openRequests() const {
    std::lock_guard lock(mutex_);
    return openRequests_.entries();
}

std::size_t SimWorkspace::applicationLookups() const {
    std::lock_guard lock(mutex_);
    return applicationLookups_;
}

std::vector<RunningApplication> SimWorkspace::runningApplications() const {
    std::vector<Notice> ended;
    std::vector<RunningApplication> running;
    {
        std::lock_guard lock(mutex_);
        // Due quits are applied before the copy is made, so an application whose deadline has
        // passed is not in the result. Its observers are told before this returns.
        ended = applyDueQuitsLocked();
        running = running_;
    }
    sendAll(ended);
    return running;
}

// Does not apply due quits, so an application past its deadline can still be reported here until
// runningApplications() or runningApplication() is called.
std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
    std::lock_guard lock(mutex_);
    for (const auto& app : running_) {
        if (app.isActive && !app.isTerminated) return app;
    }
    return std::nullopt;
}

bool SimWorkspace::isFrontmostBundleIdentifier(std::optional<std::string_view> bundleID) const {
    std::lock_guard lock(mutex_);
    for (const auto& app : running_) {
        if (app.isActive && !app.isTerminated) {
            // A missing identifier matches only a missing one: a front application without an
            // identifier answers true to nullopt and false to any text.
            if (!app.bundleIdentifier || !bundleID) return !app.bundleIdentifier && !bundleID;
            return *app.bundleIdentifier == *bundleID;
        }
    }
    return !bundleID;
}

std::optional<RunningApplication> SimWorkspace::runningApplication(std::int32_t pid) const {
    std::vector<Notice> ended;
    std::optional<RunningApplication> found;
    {
        std::lock_guard lock(mutex_);
        // A read by pid can therefore end applications and notify observers, though the method is
        // const.
        ended = applyDueQuitsLocked();
        for (const auto& app : running_) {
            if (app.processIdentifier == pid) found = app;
        }
    }
    sendAll(ended);
    return found;
}

RunningApplication SimWorkspace::currentApplication() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::optional<std::filesystem::path> SimWorkspace::urlForApplication(
    std::string_view bundleIdentifier) const {
    std::lock_guard lock(mutex_);
    // Lookups that find nothing count as well.
    ++applicationLookups_;
    for (const auto& [url, installed] : installed_) {
        // An application installed without an identifier never matches, since an empty optional
        // differs from every string.
        if (installed.bundleIdentifier == bundleIdentifier) return url;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SimWorkspace::urlForApplicationToOpen(
    std::string_view url) const {
    std::lock_guard lock(mutex_);
    // The prefixes are compared case-sensitively. Other schemes, such as "mailto:", get no
    // application even when a web handler is set.
    const bool web = url.starts_with("https:") || url.starts_with("http:");
    return web ? webHandler_ : std::nullopt;
}

bool SimWorkspace::activate(std::int32_t pid, ActivationOptions options) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the checks, so requests that are then refused appear too.
        activationRequests_.push({pid, options});
        const auto* app = findLocked(pid);
        if (!app || app->isTerminated || activationRefused_.count(pid) != 0) return false;
        // The caller is told true at once, while the front changes only in
        // applyDeferredActivations().
        if (activationsDeferred_) {
            deferredActivations_.push_back(pid);
            return true;
        }
        notice = activateLocked(pid);
    }
    send(notice);
    return true;
}

bool SimWorkspace::hide(std::int32_t pid) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        hideRequests_.push(pid);
        auto* app = findLocked(pid);
        if (!app || app->isTerminated || hideRefused_.count(pid) != 0) return false;
        app->isHidden = true;
        if (app->isActive) {
            // The system hands the front to the next visible Dock application.
            app->isActive = false;
            // Searches from the start of the list, not from the hidden application: with A, B and
            // C all eligible, hiding C brings A forward. When none qualifies, nobody is in front
            // and no notice is sent.
            for (auto& other : running_) {
                if (other.processIdentifier != pid && !other.isHidden && !other.isTerminated &&
                    other.activationPolicy == ActivationPolicy::regular) {
                    notice = activateLocked(other.processIdentifier);
                    break;
                }
            }
        }
    }
    send(notice);
    return true;
}

// Makes the application visible without bringing it to the front.
bool SimWorkspace::unhide(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    unhideRequests_.push(pid);
    auto* app = findLocked(pid);
    if (!app || app->isTerminated) return false;
    app->isHidden = false;
    return true;
}

// Decides the outcome under the lock but reports it afterwards: observers first, then the
// completion, unless completions are held.
void SimWorkspace::openApplication(const std::filesystem::path& bundleURL,
                                   OpenConfiguration configuration, OpenCompletion completion) {
    std::function<void()> finish;
    std::vector<std::optional<Notice>> notices;
    bool held = false;
    {
        std::lock_guard lock(mutex_);
        openRequests_.push({bundleURL, configuration});
        held = openCompletionsHeld_;
        auto installed = installed_.find(bundleURL);
        // A set failure wins over everything else, even when the bundle is not installed or
        // already runs.
        if (auto failure = openFailures_.find(bundleURL); failure != openFailures_.end()) {
            finish = [completion, error = failure->second] { completion(error); };
        } else if (installed == installed_.end()) {
            finish = [completion] { completion(Error{"找不到应用程序。", 2}); };
        } else {
            auto running = std::find_if(running_.begin(), running_.end(), [&](const auto& app) {
                // A terminated entry that stayed listed does not count, so opening its bundle
                // launches a new process.
                return !app.isTerminated && app.bundleURL == bundleURL;
            });
            // Carries the result of both branches, because push_back may invalidate the iterator
            // found above.
            std::int32_t pid = 0;
            if (running == running_.end()) {
                RunningApplication launched = installed->second.launchedAs;
                launched.processIdentifier = nextPid_++;
                launched.isActive = false;
                launched.isHidden = false;
                pid = launched.processIdentifier;
                running_.push_back(std::move(launched));
            } else {
                pid = running->processIdentifier;
                running->isHidden = false;
            }
            // A refused activation does not fail the opening; the application just stays behind.
            // Deferral is not consulted here, so this activation takes effect at once.
            if (configuration.activates && activationRefused_.count(pid) == 0) {
                notices.push_back(activateLocked(pid));
            }
            // Copied after the activation, so the completion sees the final flags. The pid was
            // found or added under this same lock, so findLocked cannot return null.
            finish = [completion, app = *findLocked(pid)] { completion(app); };
        }
        if (held) heldCompletions_.push_back(finish);
    }
    for (const auto& notice : notices) send(notice);
    if (!held) finish();
}

ObserverToken SimWorkspace::observeActivations(ApplicationHandler handler) {
    return observe(activationObservers_, std::move(handler));
}

ObserverToken SimWorkspace::observeTerminations(ApplicationHandler handler) {
    return observe(terminationObservers_, std::move(handler));
}

RunningApplication* SimWorkspace::findLocked(std::int32_t pid) {
    for (auto& app : running_) {
        if (app.processIdentifier == pid) return &app;
    }
    return nullptr;
}

// Keeps at most one application active and also unhides the target. Activating the one already in
// front still gives a notice. The copy is made after the flags are set, so handlers see the new
// state.
std::optional<SimWorkspace::Notice> SimWorkspace::activateLocked(std::int32_t pid) {
    auto* target = findLocked(pid);
    if (!target || target->isTerminated) return std::nullopt;
    for (auto& app : running_) app.isActive = false;
    target->isActive = true;
    target->isHidden = false;
    return Notice{handlersOf(*activationObservers_), *target};
}

void SimWorkspace::setQuitAnswer(std::int32_t pid, QuitAnswer answer, double delaySeconds) {
    std::lock_guard lock(mutex_);
    // Stored in nanoseconds, the unit of the clock: 1.5 seconds becomes 1500000000. A deadline
    // already running keeps its old time.
    quitBehaviours_[pid] = {answer, static_cast<std::int64_t>(delaySeconds * 1e9)};
}

void SimWorkspace::setClock(std::shared_ptr<const Clock> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::vector<std::int32_t> SimWorkspace::terminateRequests() const {
    std::lock_guard lock(mutex_);
    return terminateRequests_.entries();
}

std::vector<std::int32_t> SimWorkspace::forceTerminateRequests() const {
    std::lock_guard lock(mutex_);
    return forceTerminateRequests_.entries();
}

// True means that a running application received the request, not that it ended: one that answers
// never, or after a delay, is still listed.
bool SimWorkspace::requestTerminate(std::int32_t pid) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        terminateRequests_.push(pid);
        auto* app = findLocked(pid);
        if (!app || app->isTerminated) return false;
        const auto behaviour = quitBehaviours_.find(pid);
        const QuitAnswer answer =
            behaviour == quitBehaviours_.end() ? QuitAnswer::atOnce : behaviour->second.answer;
        if (answer == QuitAnswer::atOnce) {
            notice = terminateLocked(pid, false);
        } else if (answer == QuitAnswer::afterDelay && clock_ && !quitDeadlines_.contains(pid)) {
            quitDeadlines_[pid] = clock_->uptimeNanos() + behaviour->second.delayNanos;
        }
    }
    send(notice);
    return true;
}

bool SimWorkspace::requestForceTerminate(std::int32_t pid) {
    std::optional<Notice> notice;
    {
        std::lock_guard lock(mutex_);
        forceTerminateRequests_.push(pid);
        auto* app = findLocked(pid);
        if (!app || app->isTerminated) return false;
        const auto behaviour = quitBehaviours_.find(pid);
        // Only never withstands force; an application with a delay ends at once. A deadline left
        // behind is dropped by applyDueQuitsLocked when it comes due.
        if (behaviour != quitBehaviours_.end() && behaviour->second.answer == QuitAnswer::never) {
            return true;
        }
        notice = terminateLocked(pid, false);
    }
    send(notice);
    return true;
}

std::vector<SimWorkspace::Notice> SimWorkspace::applyDueQuitsLocked() const {
    std::vector<Notice> ended;
    if (!clock_ || quitDeadlines_.empty()) return ended;
    const std::int64_t now = clock_->uptimeNanos();
    for (auto it = quitDeadlines_.begin(); it != quitDeadlines_.end();) {
        // A deadline equal to the current time is already due.
        if (it->second > now) {
            ++it;
            continue;
        }
        // There is no notice when the application has gone by other means; the deadline is erased
        // all the same.
        if (auto notice = terminateLocked(it->first, false)) ended.push_back(std::move(*notice));
        it = quitDeadlines_.erase(it);
    }
    return ended;
}

void SimWorkspace::sendAll(const std::vector<Notice>& notices) {
    for (const auto& notice : notices) send(notice);
}

std::optional<SimWorkspace::Notice> SimWorkspace::terminateLocked(std::int32_t pid,
                                                                  bool keepListed) const {
    auto found = std::find_if(running_.begin(), running_.end(),
                              [pid](const auto& app) { return app.processIdentifier == pid; });
    if (found == running_.end()) return std::nullopt;
    found->isTerminated = true;
    found->isActive = false;
    // Copied before the erase below invalidates the iterator. With keepListed the entry stays in
    // the list, marked as terminated.
    RunningApplication ended = *found;
    if (!keepListed) running_.erase(found);
    return Notice{handlersOf(*terminationObservers_), std::move(ended)};
}

ObserverToken SimWorkspace::observe(const std::shared_ptr<Observers>& observers,
                                    ApplicationHandler handler) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(observers->mutex);
        id = observers->nextId++;
        observers->handlers.emplace(id, std::move(handler));
    }
    // The weak reference lets a token outlive the workspace: once the observers are gone, this
    // does nothing.
    return ObserverToken([weak = std::weak_ptr<Observers>(observers), id] {
        if (auto strong = weak.lock()) {
            std::lock_guard lock(strong->mutex);
            strong->handlers.erase(id);
        }
    });
}

// Returns copies so that handlers run without this mutex and may add or remove observers
// themselves. One removed after the copy was made can still be called for that notice.
std::vector<Workspace::ApplicationHandler> SimWorkspace::handlersOf(Observers& observers) {
    std::lock_guard lock(observers.mutex);
    std::vector<ApplicationHandler> handlers;
    for (const auto& [id, handler] : observers.handlers) handlers.push_back(handler);
    return handlers;
}

void SimWorkspace::send(const std::optional<Notice>& notice) {
    if (!notice) return;
    for (const auto& handler : notice->first) handler(notice->second);
}

}  // namespace nuvek
