#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Workspace.h"

namespace nuvek {

// A process that owns top-level clients on the X server, as the window manager shows them.
struct X11ClientProcess {
    std::int32_t pid = 0;
    std::string wmClassInstance;                      // WM_CLASS, first part ("res_name")
    std::string wmClassName;                          // WM_CLASS, second part ("res_class")
    std::optional<std::filesystem::path> executable;  // /proc/<pid>/exe, when it can be read
    bool operator==(const X11ClientProcess&) const = default;
};

// What the installed applications (desktop entries) say of a running process.
struct X11ApplicationIdentity {
    std::optional<std::string> bundleIdentifier;     // the desktop-file id
    std::optional<std::filesystem::path> bundleURL;  // the entry's file
    std::optional<std::string> localizedName;        // the entry's Name, localised
    bool operator==(const X11ApplicationIdentity&) const = default;
};

// The installed applications as the X11 workspace needs them: who a running process is, where
// an application is, and launching one. The workspace itself knows only clients and processes;
// this is where desktop entries come in. Every call may come from any thread. The defaults know
// no application and launch nothing.
class X11ApplicationEntries {
  public:
    virtual ~X11ApplicationEntries() = default;

    // The entry a running process belongs to (StartupWMClass, WM_CLASS, executable); nothing
    // when none matches. Asked for every process on every listing: answer from memory.
    virtual std::optional<X11ApplicationIdentity> identify(const X11ClientProcess&) const {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForApplication(std::string_view) const {
        return std::nullopt;
    }
    virtual std::optional<std::filesystem::path> urlForApplicationToOpen(std::string_view) const {
        return std::nullopt;
    }
    // Launches the entry at `bundleURL`; the completion runs exactly once, on any thread.
    virtual void openApplication(const std::filesystem::path& bundleURL,
                                 OpenConfiguration configuration,
                                 Workspace::OpenCompletion completion);
};

}  // namespace nuvek
