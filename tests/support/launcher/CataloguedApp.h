#pragma once

#include <string>

#include "launcher/LauncherApp.h"

namespace nuvek::test {

// A catalogue entry as the scanner makes it: identified by its bundle identifier, else by its
// path.
inline LauncherApp cataloguedApp(std::string name, std::string bundleID, std::string path) {
    LauncherApp app;
    app.id = bundleID.empty() ? path : bundleID;
    app.name = std::move(name);
    app.bundleIdentifier = std::move(bundleID);
    app.path = std::move(path);
    return app;
}

}  // namespace nuvek::test
