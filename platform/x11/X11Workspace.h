#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Workspace.h"
#include "platform/x11/X11ApplicationEntries.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11RootWatcher.h"

namespace nuvek {

// The running applications of an X11 desktop: the processes that own managed top-level clients
// (_NET_WM_PID), in the order their first client was mapped, each named by what the installed
// applications say of it (desktop entries, through X11ApplicationEntries) and otherwise by its
// WM_CLASS. The front application owns _NET_ACTIVE_WINDOW.
//
// activate = activate its top-most client (the one just chosen through Accessibility, when that
// was moments ago); hide = iconify all its clients; unhide = map its iconic clients again when
// the application is hidden, and activate it; terminate and force-terminate = SIGTERM and
// SIGKILL, only to processes of this user. An application is hidden when every client of it is
// iconic. Activation and termination notices come from the root window's _NET_ACTIVE_WINDOW
// and _NET_CLIENT_LIST, on the watcher's thread.
//
// Thread-safe.
class X11Workspace final : public Workspace {
  public:
    // `entries` none: no application is known by an entry and none can be launched.
    X11Workspace(std::shared_ptr<X11ClientWindows> windows, const std::string& displayName,
                 RunningApplication current, std::shared_ptr<X11ApplicationEntries> entries);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    // The name of the application owning this client, as runningApplications() gives it.
    std::string applicationName(const X11Client& client) const;
    // The processes owning clients, as the entries are matched against them.
    std::vector<X11ClientProcess> clientProcesses() const;
    // A client of `pid` was chosen through Accessibility (focused, made main, raised): the next
    // activation of the application brings that one forward, even before the window manager
    // has restacked.
    void noteChosenWindow(std::int32_t pid, xcb_window_t window);

    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool isFrontmostBundleIdentifier(std::optional<std::string_view> bundleID) const override;
    std::optional<RunningApplication> runningApplication(std::int32_t pid) const override;
    RunningApplication currentApplication() const override;
    std::optional<std::filesystem::path> urlForApplication(
        std::string_view bundleIdentifier) const override;
    std::optional<std::filesystem::path> urlForApplicationToOpen(
        std::string_view url) const override;

    [[nodiscard]] bool activate(std::int32_t pid, ActivationOptions options) override;
    [[nodiscard]] bool hide(std::int32_t pid) override;
    [[nodiscard]] bool unhide(std::int32_t pid) override;
    [[nodiscard]] bool requestTerminate(std::int32_t pid) override;
    [[nodiscard]] bool requestForceTerminate(std::int32_t pid) override;
    void openApplication(const std::filesystem::path& bundleURL, OpenConfiguration configuration,
                         OpenCompletion completion) override;

    [[nodiscard]] ObserverToken observeActivations(ApplicationHandler handler) override;
    [[nodiscard]] ObserverToken observeTerminations(ApplicationHandler handler) override;

  private:
    struct Observers;
    // The applications of these clients, in client order; `active` marks the front one.
    std::vector<RunningApplication> applicationsOf(const std::vector<X11Client>& clients,
                                                   xcb_window_t active) const;
    RunningApplication describeProcess(const X11ClientProcess& process) const;
    std::vector<X11Client> clientsOf(std::int32_t pid) const;
    bool signal(std::int32_t pid, int signalNumber) const;
    void rootChanged(xcb_atom_t property);
    void processEnded(std::int32_t pid);
    // The front application again, for the key taps and the activation notices.
    void frontChanged();

    std::shared_ptr<X11ClientWindows> windows_;
    RunningApplication current_;
    std::shared_ptr<X11ApplicationEntries> entries_;
    std::shared_ptr<Observers> observers_;

    mutable std::mutex mutex_;                  // guards everything below
    std::optional<std::string> frontBundleID_;  // kept by the watcher for the key taps
    std::int32_t frontPid_ = 0;
    // Every application seen owning clients, as last seen: what a termination notice reports.
    std::map<std::int32_t, RunningApplication> seen_;
    struct Chosen {
        xcb_window_t window = XCB_NONE;
        std::chrono::steady_clock::time_point at;
    };
    std::map<std::int32_t, Chosen> chosen_;

    // Last: stopped first, before what its callbacks touch goes.
    std::unique_ptr<X11RootWatcher> watcher_;
};

}  // namespace nuvek
