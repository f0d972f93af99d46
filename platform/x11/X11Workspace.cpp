/*
 * Derives applications from X11 clients by grouping them by pid, and acts on an application
 * through its windows or by signalling its process. Queries ask X11ClientWindows afresh, while the
 * front application, the applications seen so far and the recently chosen windows are kept under
 * mutex_. The watcher's callbacks feed that state: rootChanged() refreshes it and processEnded()
 * removes from it. Notices then go to the handlers in Observers, which has its own mutex. Handlers
 * are called with neither mutex held.
 */
#include "platform/x11/X11Workspace.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

namespace nuvek {

// Handlers for the two kinds of notice, keyed by ids that are not reused. It is held by shared_ptr
// so that a token can outlive the workspace, and its mutex is separate from the workspace's
// mutex_.
struct X11Workspace::Observers {
    std::mutex mutex;  // guards below
    std::uint64_t nextID = 1;
    std::map<std::uint64_t, ApplicationHandler> activations;
    std::map<std::uint64_t, ApplicationHandler> terminations;

    // `list` selects the map to use, and `self` must be the shared_ptr that owns this object. The
    // token keeps a weak pointer, so it does not prolong the object's life and does nothing once
    // the workspace is gone.
    ObserverToken add(std::map<std::uint64_t, ApplicationHandler> Observers::*list,
                      ApplicationHandler handler, const std::shared_ptr<Observers>& self) {
        const std::lock_guard guard(mutex);
        const std::uint64_t id = nextID++;
        (this->*list).emplace(id, std::move(handler));
        return ObserverToken([weak = std::weak_ptr<Observers>(self), list, id] {
            if (const auto observers = weak.lock()) {
                const std::lock_guard inner(observers->mutex);
                ((*observers).*list).erase(id);
            }
        });
    }
    // Handlers are copied under the lock and called after it is released, so a handler may add or
    // drop observers without deadlocking. A handler removed while a notice is under way can
    // therefore still be called once more. They run in order of registration, since ids ascend.
    void notify(std::map<std::uint64_t, ApplicationHandler> Observers::*list,
                const RunningApplication& application) {
        std::vector<ApplicationHandler> handlers;
        {
            const std::lock_guard guard(mutex);
            for (const auto& [id, handler] : this->*list) handlers.push_back(handler);
        }
        for (const auto& handler : handlers) handler(application);
    }
};

namespace {

// A chosen window leads the next activation of its application for this long.
constexpr auto chosenWindowLead = std::chrono::milliseconds(1000);

// Reading the link fails when the process is gone or may not be inspected; the executable is then
// simply unknown.
std::optional<std::filesystem::path> executableOf(std::int32_t pid) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) return std::nullopt;
    return path;
}

// The last resort for a name. If the process has gone, the stream fails to open, getline leaves
// the string untouched and the result is empty.
std::string processName(std::int32_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

X11Workspace::X11Workspace(std::shared_ptr<X11ClientWindows> windows,
                           const std::string& displayName, RunningApplication current,
                           std::shared_ptr<X11ApplicationEntries> entries)
    : windows_(std::move(windows)),
      current_(std::move(current)),
      entries_(entries ? std::move(entries) : std::make_shared<X11ApplicationEntries>()),
      observers_(std::make_shared<Observers>()) {
    // Fills in the front application before any observer can be registered, so this first call
    // notifies nobody. seen_ is filled next, which keeps rootChanged() from taking these
    // applications for new ones.
    frontChanged();
    for (const auto& application : runningApplications()) {
        const std::lock_guard guard(mutex_);
        seen_[application.processIdentifier] = application;
    }
    watcher_ = X11RootWatcher::start(
        displayName, [this](xcb_atom_t property) { rootChanged(property); },
        [this](std::int32_t pid) { processEnded(pid); });
    // The pids are copied out so that the watcher is not called with mutex_ held.
    std::vector<std::int32_t> pids;
    {
        const std::lock_guard guard(mutex_);
        for (const auto& [pid, application] : seen_) pids.push_back(pid);
    }
    // Without a watcher the queries still work, but the cached front application stays as it was
    // at construction and no notices come. begin() follows the assignment of watcher_, which
    // rootChanged() dereferences.
    if (watcher_) {
        for (const std::int32_t pid : pids) watcher_->watchProcess(pid);
        watcher_->begin();
    }
}

X11Workspace::~X11Workspace() {
    watcher_.reset();
}

std::vector<X11ClientProcess> X11Workspace::clientProcesses() const {
    std::vector<X11ClientProcess> processes;
    std::set<std::int32_t> listed;
    for (const X11Client& client : windows_->describe(windows_->mappingOrder(), 0)) {
        // insert() reports false for a pid already listed, so a process with several windows
        // appears once, with the WM_CLASS of its first mapped client.
        if (client.pid <= 0 || !listed.insert(client.pid).second) continue;
        processes.push_back(X11ClientProcess{client.pid, client.wmClassInstance, client.wmClassName,
                                             executableOf(client.pid)});
    }
    return processes;
}

std::string X11Workspace::applicationName(const X11Client& client) const {
    return describeProcess(X11ClientProcess{client.pid, client.wmClassInstance, client.wmClassName,
                                            executableOf(client.pid)})
        .localizedName.value_or("");
}

// Settles an application's identity from the strongest source to the weakest: this program's own
// record, a matching entry, the WM_CLASS class, its instance, then the process name. The activity
// flags are left to applicationsOf().
RunningApplication X11Workspace::describeProcess(const X11ClientProcess& process) const {
    if (process.pid == current_.processIdentifier) return current_;
    RunningApplication application;
    application.processIdentifier = process.pid;
    application.executableURL = process.executable;
    if (const auto identity = entries_->identify(process)) {
        application.bundleIdentifier = identity->bundleIdentifier;
        application.bundleURL = identity->bundleURL;
        application.localizedName = identity->localizedName;
    }
    // Also reached when an entry matched but gave no name. If every fallback is empty too, the
    // name stays unset rather than becoming an empty string.
    if (!application.localizedName) {
        std::string name = !process.wmClassName.empty()       ? process.wmClassName
                           : !process.wmClassInstance.empty() ? process.wmClassInstance
                                                              : processName(process.pid);
        if (!name.empty()) application.localizedName = std::move(name);
    }
    return application;
}

// One pass groups the clients by pid and counts their windows, and a second sets the flags that
// depend on the totals. `index` maps a pid to its place in the result, which keeps the order of
// first appearance.
std::vector<RunningApplication> X11Workspace::applicationsOf(const std::vector<X11Client>& clients,
                                                             xcb_window_t active) const {
    std::vector<RunningApplication> applications;
    std::map<std::int32_t, std::size_t> index;
    struct Windows {
        int shown = 0;
        int iconic = 0;
    };
    std::map<std::int32_t, Windows> counts;
    // 0 matches no application, because clients without a positive pid are skipped. If `active` is
    // not among `clients`, nothing is marked active.
    std::int32_t activePid = 0;
    for (const X11Client& client : clients) {
        if (client.pid <= 0) continue;
        if (client.window == active) activePid = client.pid;
        if (index.count(client.pid) == 0) {
            index.emplace(client.pid, applications.size());
            applications.push_back(describeProcess(X11ClientProcess{
                client.pid, client.wmClassInstance, client.wmClassName, executableOf(client.pid)}));
            // An application starts as accessory and becomes regular at its first application
            // window. One that owns just other kinds of window, such as a dock, stays accessory.
            applications.back().activationPolicy = ActivationPolicy::accessory;
        }
        if (!client.isApplicationWindow()) continue;
        applications[index[client.pid]].activationPolicy = ActivationPolicy::regular;
        ++(client.minimized ? counts[client.pid].iconic : counts[client.pid].shown);
    }
    for (auto& application : applications) {
        const Windows& windows = counts[application.processIdentifier];
        application.isActive = application.processIdentifier == activePid;
        // With 0 shown and 2 iconic windows the application is hidden; with 1 shown and 2 iconic
        // it is not. An accessory application counts 0 and 0, so the second condition keeps it
        // from passing for hidden.
        application.isHidden = windows.shown == 0 && windows.iconic > 0;
        application.isTerminated = false;
        application.isFinishedLaunching = true;
    }
    return applications;
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    const xcb_window_t active = windows_->activeWindow();
    return applicationsOf(
        windows_->describe(windows_->mappingOrder(), X11ClientWindows::statesPart), active);
}

// Fetches the pids of the whole stack first, in step with `stacking`, and describes just the
// windows that match. Callers rely on the order, taking the last element as the top-most.
std::vector<X11Client> X11Workspace::clientsOf(std::int32_t pid) const {
    // In stacking order, front-most last.
    const auto stacking = windows_->stackingOrder();
    const auto pids = windows_->pidsOf(stacking);
    std::vector<xcb_window_t> own;
    for (std::size_t i = 0; i < stacking.size(); ++i) {
        if (pids[i] == pid) own.push_back(stacking[i]);
    }
    return windows_->describe(own, X11ClientWindows::statesPart);
}

// The clients share one pid, so applicationsOf() yields at most one application. A live process
// that owns no client gives nullopt.
std::optional<RunningApplication> X11Workspace::runningApplication(std::int32_t pid) const {
    if (pid <= 0) return std::nullopt;
    const xcb_window_t active = windows_->activeWindow();
    auto applications = applicationsOf(clientsOf(pid), active);
    if (applications.empty()) return std::nullopt;
    return std::move(applications.front());
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    const xcb_window_t active = windows_->activeWindow();
    if (active == XCB_NONE) return std::nullopt;
    const std::int32_t pid = windows_->pidOf(active);
    if (pid <= 0) return std::nullopt;
    return runningApplication(pid);
}

// Answers from the cached value without a request to the X server, so it is as fresh as the last
// frontChanged(). Passing nullopt asks whether the front has no identifier, which is also true
// when there is no front application.
bool X11Workspace::isFrontmostBundleIdentifier(std::optional<std::string_view> bundleID) const {
    const std::lock_guard guard(mutex_);
    if (!bundleID) return !frontBundleID_.has_value();
    return frontBundleID_ && *frontBundleID_ == *bundleID;
}

RunningApplication X11Workspace::currentApplication() const {
    RunningApplication current = current_;
    current.isActive = windows_->pidOf(windows_->activeWindow()) == current.processIdentifier;
    return current;
}

std::optional<std::filesystem::path> X11Workspace::urlForApplication(
    std::string_view bundleIdentifier) const {
    return entries_->urlForApplication(bundleIdentifier);
}

std::optional<std::filesystem::path> X11Workspace::urlForApplicationToOpen(
    std::string_view url) const {
    return entries_->urlForApplicationToOpen(url);
}

void X11Workspace::noteChosenWindow(std::int32_t pid, xcb_window_t window) {
    const std::lock_guard guard(mutex_);
    // A later choice replaces the earlier one and restarts its time. The entry goes when the
    // process ends.
    chosen_[pid] = Chosen{window, std::chrono::steady_clock::now()};
}

// The target is picked in three steps, each overriding the last: the top client, the top shown
// client, then a recently chosen window. `target` points into `own`, so the vector must not change
// after this choice.
bool X11Workspace::activate(std::int32_t pid, ActivationOptions options) {
    std::vector<X11Client> own = clientsOf(pid);
    std::erase_if(own, [](const X11Client& client) { return !client.isApplicationWindow(); });
    if (own.empty()) return false;
    // The top-most shown client; when all are iconic, the top-most one (activation restores it).
    const X11Client* target = &own.back();
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        if (!it->minimized) {
            target = &*it;
            break;
        }
    }
    {
        const std::lock_guard guard(mutex_);
        const auto chosen = chosen_.find(pid);
        // A window chosen 400 ms ago takes the lead; one chosen 1500 ms ago is ignored. The steady
        // clock keeps this independent of changes to the system time.
        if (chosen != chosen_.end() &&
            std::chrono::steady_clock::now() - chosen->second.at < chosenWindowLead) {
            // The choice counts only while that window is still among the application's own, and
            // it may be an iconic one. Otherwise the earlier target stands.
            for (const X11Client& client : own) {
                if (client.window == chosen->second.window) target = &client;
            }
        }
    }
    // Raising from the bottom up keeps the windows' relative order, and the target, activated
    // last, ends in front. Iconic windows are left alone, and failed raises do not affect the
    // result.
    if (options.allWindows) {
        for (const X11Client& client : own) {
            if (&client != target && !client.minimized)
                static_cast<void>(windows_->raise(client.window));
        }
    }
    return windows_->activate(target->window);
}

// Succeeds when there is at least one application window and each is iconic already or accepts the
// request. The first refusal ends the loop, leaving windows iconified before it as they are.
bool X11Workspace::hide(std::int32_t pid) {
    const std::vector<X11Client> own = clientsOf(pid);
    bool any = false;
    for (const X11Client& client : own) {
        if (!client.isApplicationWindow()) continue;
        any = true;
        if (!client.minimized && !windows_->iconify(client.window)) return false;
    }
    return any;
}

bool X11Workspace::unhide(std::int32_t pid) {
    std::vector<X11Client> own = clientsOf(pid);
    std::erase_if(own, [](const X11Client& client) { return !client.isApplicationWindow(); });
    if (own.empty()) return false;
    const bool hidden = std::all_of(own.begin(), own.end(),
                                    [](const X11Client& client) { return client.minimized; });
    // A single shown window means the application is not hidden: it reports success without
    // mapping or activating anything.
    if (!hidden) return true;
    for (const X11Client& client : own) static_cast<void>(windows_->map(client.window));
    return windows_->activate(own.back().window);
}

bool X11Workspace::signal(std::int32_t pid, int signalNumber) const {
    // kill() treats 0 and negative pids as process groups or broadcasts, and 1 is the init
    // process, so none of these may reach it.
    if (pid <= 1) return false;
    // Only processes of this user: another user's process is none of the program's business,
    // whatever the permissions would allow.
    struct stat owner {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &owner) != 0) return false;
    if (owner.st_uid != ::getuid()) return false;
    return ::kill(pid, signalNumber) == 0;
}

// True means the signal was sent, not that the process has ended; a process may handle or ignore
// SIGTERM. The end itself is reported through processEnded().
bool X11Workspace::requestTerminate(std::int32_t pid) {
    return signal(pid, SIGTERM);
}

bool X11Workspace::requestForceTerminate(std::int32_t pid) {
    return signal(pid, SIGKILL);
}

void X11Workspace::openApplication(const std::filesystem::path& bundleURL,
                                   OpenConfiguration configuration, OpenCompletion completion) {
    entries_->openApplication(bundleURL, configuration, std::move(completion));
}

ObserverToken X11Workspace::observeActivations(ApplicationHandler handler) {
    return observers_->add(&Observers::activations, std::move(handler), observers_);
}

ObserverToken X11Workspace::observeTerminations(ApplicationHandler handler) {
    return observers_->add(&Observers::terminations, std::move(handler), observers_);
}

// Re-reads the front application before taking mutex_, so the lock is not held during X requests.
// The bundle identifier is refreshed even when the pid is unchanged, but a notice needs a new pid.
// Going from pid 100 to none and back to 100 sends one notice, on the return.
void X11Workspace::frontChanged() {
    const auto front = frontmostApplication();
    bool changed = false;
    {
        const std::lock_guard guard(mutex_);
        frontBundleID_ = front ? front->bundleIdentifier : std::nullopt;
        const std::int32_t pid = front ? front->processIdentifier : 0;
        changed = pid != frontPid_;
        frontPid_ = pid;
    }
    // Sent after mutex_ is released, because a handler may call isFrontmostBundleIdentifier(),
    // which locks it again.
    if (changed && front) observers_->notify(&Observers::activations, *front);
}

void X11Workspace::rootChanged(xcb_atom_t property) {
    const auto& atoms = windows_->ewmh();
    if (property == atoms._NET_ACTIVE_WINDOW) {
        frontChanged();
        return;
    }
    if (property != atoms._NET_CLIENT_LIST) return;
    std::vector<std::int32_t> added;
    // Adds and refreshes but does not remove: an application that closes its last window stays in
    // seen_ until its process ends, so its termination can still be reported.
    for (const auto& application : runningApplications()) {
        const std::lock_guard guard(mutex_);
        if (seen_.count(application.processIdentifier) == 0) {
            added.push_back(application.processIdentifier);
        }
        seen_[application.processIdentifier] = application;
    }
    for (const std::int32_t pid : added) watcher_->watchProcess(pid);
}

void X11Workspace::processEnded(std::int32_t pid) {
    std::optional<RunningApplication> ended;
    {
        const std::lock_guard guard(mutex_);
        const auto found = seen_.find(pid);
        // Erasing the entry below makes a repeated report for the same pid stop here, and lets a
        // reused pid count as new.
        if (found == seen_.end()) return;
        ended = found->second;
        seen_.erase(found);
        chosen_.erase(pid);
    }
    // The saved record may still say active and running, so both flags are corrected before
    // observers get it.
    ended->isTerminated = true;
    ended->isActive = false;
    observers_->notify(&Observers::terminations, *ended);
}

}  // namespace nuvek
