#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Workspace.h"
#include "platform/sim/RecentRing.h"

namespace nuvek {

// The simulated desktop's applications: a list of running applications with a front one, the
// installed bundles the system knows by identifier, and the default handler of web addresses.
// Tests arrange the desktop, then check what the program asked for. Requests act at once unless
// the test makes them refused or deferred. Thread-safe; observers and completions are called
// without the lock held.
class SimWorkspace final : public Workspace {
  public:
    struct ActivationRequest {
        std::int32_t pid;
        ActivationOptions options;
        bool operator==(const ActivationRequest&) const = default;
    };
    // How an application answers a request to quit.
    enum class QuitAnswer {
        atOnce,          // ends within the request
        afterDelay,      // ends once the clock has passed the delay (see setClock)
        onlyWhenForced,  // ignores the request; a forced end works
        never,           // survives even a forced end
    };
    struct OpenRequest {
        std::filesystem::path bundleURL;
        OpenConfiguration configuration;
        bool operator==(const OpenRequest&) const = default;
    };

    SimWorkspace();

    // ---- arranging the desktop
    // Adds a running application at the end of the list; a zero process id gets a fresh one.
    // Returns its process id. An application added active becomes the front one.
    std::int32_t addRunning(RunningApplication application);
    // Ends the process: it leaves the list (or, with keepListed, stays listed as terminated, as a
    // stale entry does for a moment on the real system). Observers hear of it.
    void terminate(std::int32_t pid, bool keepListed = false);
    // Makes `pid` the active application (none: no application is active). Observers hear of it.
    void setFrontmost(std::optional<std::int32_t> pid);
    void setHidden(std::int32_t pid, bool hidden);
    // A bundle the system knows: found by identifier, and launched by openApplication() with
    // `launchedAs` (bundle fields filled from here) when it does not run yet.
    void installApplication(const std::filesystem::path& bundleURL,
                            std::optional<std::string> bundleIdentifier,
                            RunningApplication launchedAs = {});
    void uninstallApplication(const std::filesystem::path& bundleURL);
    // The application that opens web addresses (none: the system names none).
    void setWebAddressHandler(std::optional<std::filesystem::path> bundleURL);
    void setCurrentApplication(RunningApplication application);

    // ---- shaping how requests go
    void setActivationRefused(std::int32_t pid, bool refused);
    void setHideRefused(std::int32_t pid, bool refused);
    // Accepted activations wait for applyDeferredActivations() instead of acting at once.
    void setActivationsDeferred(bool deferred);
    std::size_t applyDeferredActivations();
    // openApplication() fails for this bundle with `error`.
    void setOpenFailure(const std::filesystem::path& bundleURL, std::optional<Error> error);
    // Completions of openApplication() wait for deliverOpenCompletions() (which a test may call
    // from another thread) instead of running inside the call.
    void setOpenCompletionsHeld(bool held);
    std::size_t deliverOpenCompletions();
    // How `pid` answers requestTerminate() and requestForceTerminate(); at once by default.
    void setQuitAnswer(std::int32_t pid, QuitAnswer answer, double delaySeconds = 0);
    // The clock that delayed quits are measured on (required before an afterDelay answer).
    void setClock(std::shared_ptr<const Clock> clock);

    // ---- what the program asked for
    // The program asks this workspace for as long as it runs, so each record keeps only its
    // latest requestsKept requests, oldest first.
    static constexpr std::size_t requestsKept = 512;
    std::vector<ActivationRequest> activationRequests() const;
    std::vector<std::int32_t> hideRequests() const;
    std::vector<std::int32_t> unhideRequests() const;
    std::vector<OpenRequest> openRequests() const;
    std::size_t applicationLookups() const;  // urlForApplication() calls
    std::vector<std::int32_t> terminateRequests() const;
    std::vector<std::int32_t> forceTerminateRequests() const;

    // ---- Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool isFrontmostBundleIdentifier(std::optional<std::string_view> bundleID) const override;
    std::optional<RunningApplication> runningApplication(std::int32_t pid) const override;
    RunningApplication currentApplication() const override;
    std::optional<std::filesystem::path> urlForApplication(
        std::string_view bundleIdentifier) const override;
    std::optional<std::filesystem::path> urlForApplicationToOpen(
        std::string_view url) const override;
    bool activate(std::int32_t pid, ActivationOptions options) override;
    bool hide(std::int32_t pid) override;
    bool unhide(std::int32_t pid) override;
    bool requestTerminate(std::int32_t pid) override;
    bool requestForceTerminate(std::int32_t pid) override;
    void openApplication(const std::filesystem::path& bundleURL, OpenConfiguration configuration,
                         OpenCompletion completion) override;
    [[nodiscard]] ObserverToken observeActivations(ApplicationHandler handler) override;
    [[nodiscard]] ObserverToken observeTerminations(ApplicationHandler handler) override;

  private:
    struct Installed {
        std::optional<std::string> bundleIdentifier;
        RunningApplication launchedAs;
    };
    // Own lock, so that an observer token may end after the workspace is gone.
    struct Observers {
        std::mutex mutex;  // guards nextId and handlers
        std::uint64_t nextId = 1;
        std::map<std::uint64_t, ApplicationHandler> handlers;
    };
    using Notice = std::pair<std::vector<ApplicationHandler>, RunningApplication>;

    RunningApplication* findLocked(std::int32_t pid);
    // Makes `pid` active and the others inactive; returns the activation notice to send.
    std::optional<Notice> activateLocked(std::int32_t pid);
    std::optional<Notice> terminateLocked(std::int32_t pid, bool keepListed) const;
    struct QuitBehaviour {
        QuitAnswer answer = QuitAnswer::atOnce;
        std::int64_t delayNanos = 0;
    };
    // Ends the applications whose delayed quit is due; the notices to send after unlocking.
    std::vector<Notice> applyDueQuitsLocked() const;
    static void sendAll(const std::vector<Notice>& notices);
    static ObserverToken observe(const std::shared_ptr<Observers>& observers,
                                 ApplicationHandler handler);
    static std::vector<ApplicationHandler> handlersOf(Observers& observers);
    static void send(const std::optional<Notice>& notice);

    mutable std::mutex mutex_;  // guards everything below
    // Mutable: a delayed quit takes effect when the desktop is next looked at.
    mutable std::vector<RunningApplication> running_;
    std::int32_t nextPid_ = 500;
    std::map<std::filesystem::path, Installed> installed_;
    std::optional<std::filesystem::path> webHandler_;
    RunningApplication current_;
    // Sets, not maps read with [], so that asking about a process adds nothing.
    std::set<std::int32_t> activationRefused_;
    std::set<std::int32_t> hideRefused_;
    bool activationsDeferred_ = false;
    std::vector<std::int32_t> deferredActivations_;
    std::map<std::filesystem::path, Error> openFailures_;
    bool openCompletionsHeld_ = false;
    std::vector<std::function<void()>> heldCompletions_;
    RecentRing<ActivationRequest> activationRequests_{requestsKept};
    RecentRing<std::int32_t> hideRequests_{requestsKept};
    RecentRing<std::int32_t> unhideRequests_{requestsKept};
    RecentRing<OpenRequest> openRequests_{requestsKept};
    RecentRing<std::int32_t> terminateRequests_{requestsKept};
    RecentRing<std::int32_t> forceTerminateRequests_{requestsKept};
    std::map<std::int32_t, QuitBehaviour> quitBehaviours_;
    mutable std::map<std::int32_t, std::int64_t> quitDeadlines_;  // uptime at which each ends
    std::shared_ptr<const Clock> clock_;
    mutable std::size_t applicationLookups_ = 0;
    std::shared_ptr<Observers> activationObservers_ = std::make_shared<Observers>();
    std::shared_ptr<Observers> terminationObservers_ = std::make_shared<Observers>();
};

}  // namespace nuvek
