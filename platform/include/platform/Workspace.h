#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"
#include "platform/NotificationCenter.h"

namespace nuvek {

// How an application takes part in the desktop: a Dock application, a menu-bar helper, or a
// background process. The raw values are the system's.
enum class ActivationPolicy : int {
    regular = 0,
    accessory = 1,
    prohibited = 2,
};

inline std::optional<ActivationPolicy> activationPolicyFromRaw(int raw) {
    switch (raw) {
        case 0:
            return ActivationPolicy::regular;
        case 1:
            return ActivationPolicy::accessory;
        case 2:
            return ActivationPolicy::prohibited;
        default:
            return std::nullopt;
    }
}

// A snapshot of one running application as the workspace saw it when asked. The state of the
// process may change right after; ask the workspace again (by process id) for a fresh view.
struct RunningApplication {
    std::int32_t processIdentifier = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::filesystem::path> bundleURL;      // the .app folder
    std::optional<std::filesystem::path> executableURL;  // the binary inside it
    std::optional<std::string> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isActive = false;
    bool isHidden = false;
    bool isTerminated = false;
    bool isFinishedLaunching = true;

    bool operator==(const RunningApplication&) const = default;
};

// Options of an activation request.
struct ActivationOptions {
    bool allWindows = false;         // bring every window forward, not only the main one
    bool ignoringOtherApps = false;  // take the front even from the current active application
    bool operator==(const ActivationOptions&) const = default;
};

// How an application bundle is opened.
struct OpenConfiguration {
    bool activates = true;
    bool addsToRecentItems = false;
    bool operator==(const OpenConfiguration&) const = default;
};

// The running applications of the desktop and the requests that act on them. Queries answer at
// once from the current state. Requests may be refused (a false result) or accepted and carried
// out later: an accepted activation does not mean the application is in front afterwards, so
// callers verify with a fresh query. Completions of asynchronous requests may arrive on any
// thread; callers hand them to the main queue. Safe to call from any thread.
class Workspace {
  public:
    using OpenCompletion = std::function<void(Expected<RunningApplication>)>;
    using ApplicationHandler = std::function<void(const RunningApplication&)>;

    virtual ~Workspace() = default;

    // ---- queries
    // Every running application, in the workspace's own order (launch order).
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The application that receives key events, if any.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Whether the front application's bundle identifier is `bundleID` (none: it has none, or no
    // application is in front). Copies nothing: key taps ask it on every key-down.
    virtual bool isFrontmostBundleIdentifier(std::optional<std::string_view> bundleID) const = 0;
    virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) const = 0;
    // This process as an application.
    virtual RunningApplication currentApplication() const = 0;
    // The installed application bundle with this identifier, if the system knows one.
    virtual std::optional<std::filesystem::path> urlForApplication(
        std::string_view bundleIdentifier) const = 0;
    // The application bundle that would open this address (e.g. the default web browser).
    virtual std::optional<std::filesystem::path> urlForApplicationToOpen(
        std::string_view url) const = 0;

    // ---- requests on a running application (false: refused, or no such process)
    [[nodiscard]] virtual bool activate(std::int32_t pid, ActivationOptions options) = 0;
    [[nodiscard]] virtual bool hide(std::int32_t pid) = 0;
    [[nodiscard]] virtual bool unhide(std::int32_t pid) = 0;
    // Asks the application to quit. It may take its time, ask its user or refuse: an accepted
    // request says nothing about when (or whether) it ends; callers watch for the end.
    [[nodiscard]] virtual bool requestTerminate(std::int32_t pid) = 0;
    // Ends the application without asking it.
    [[nodiscard]] virtual bool requestForceTerminate(std::int32_t pid) = 0;

    // Launches (or brings forward) the application bundle at `bundleURL`. The completion runs
    // exactly once, possibly on another thread, with the application or the reason it failed.
    virtual void openApplication(const std::filesystem::path& bundleURL,
                                 OpenConfiguration configuration, OpenCompletion completion) = 0;

    // ---- observation (handlers may run on any thread)
    [[nodiscard]] virtual ObserverToken observeActivations(ApplicationHandler handler) = 0;
    [[nodiscard]] virtual ObserverToken observeTerminations(ApplicationHandler handler) = 0;
};

}  // namespace nuvek
