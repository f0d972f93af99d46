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

    // ---- what the program asked for
    // The program asks this workspace for as long as it runs, so each record keeps only its
    // latest requestsKept requests, oldest first.
    static constexpr std::size_t requestsKept = 512;
    std::vector<ActivationRequest> activationRequests() const;
    std::vector<std::int32_t> hideRequests() const;
    std::vector<std::int32_t> unhideRequests() const;
    std::vector<OpenRequest> openRequests() const;
    std::size_t applicationLookups() const;  // urlForApplication() calls

    // ---- Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> runningApplication(std::int32_t pid) const override;
    RunningApplication currentApplication() const override;
    std::optional<std::filesystem::path> urlForApplication(
        std::string_view bundleIdentifier) const override;
    std::optional<std::filesystem::path> urlForApplicationToOpen(
        std::string_view url) const override;
    bool activate(std::int32_t pid, ActivationOptions options) override;
    bool hide(std::int32_t pid) override;
    bool unhide(std::int32_t pid) override;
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
    std::optional<Notice> terminateLocked(std::int32_t pid, bool keepListed);
    static ObserverToken observe(const std::shared_ptr<Observers>& observers,
                                 ApplicationHandler handler);
    static std::vector<ApplicationHandler> handlersOf(Observers& observers);
    static void send(const std::optional<Notice>& notice);

    mutable std::mutex mutex_;  // guards everything below
    std::vector<RunningApplication> running_;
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
    mutable std::size_t applicationLookups_ = 0;
    std::shared_ptr<Observers> activationObservers_ = std::make_shared<Observers>();
    std::shared_ptr<Observers> terminationObservers_ = std::make_shared<Observers>();
};

}  // namespace nuvek
