#pragma once

#include <map>
#include <string>

#include "platform/Paths.h"

namespace nuvek::test {

// What the built program (and a shell running it) is started with in a test: the sandbox's
// home and applications folder, and no display or session bus, as a headless import runs.
inline std::map<std::string, std::string> sandboxedProgramEnvironment(const Paths& paths) {
    return {{"HOME", paths.home.string()},
            {"NUVEK_APPLICATIONS_DIR", paths.applications.string()},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvek-bus"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", ""}};
}

}  // namespace nuvek::test
