/*
 * Starts openbox on a given display and holds back until it really manages windows. The
 * constructor goes through stages: find the program, write its configuration, start it, wait for
 * its claim on the screen, then try it with probe windows. The first stage that fails sets the
 * skip reason, which alone makes running() false from then on. The program itself ends with the
 * object.
 */
#include "support/x11/OpenboxWindowManager.h"

#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <fstream>
#include "platform/x11/X11ClientWindows.h"

namespace nuvek::test {
namespace {

constexpr std::string_view configuration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)";

// The property holds one 32-bit window id, so a claim shows as 4 bytes. When it is not set, the
// reply has length 0; a failed request gives a null reply.
bool claimed(const X11ClientWindows& windows) {
    xcb_connection_t* c = windows.connection();
    const XcbReply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, windows.root(), windows.ewmh()._NET_SUPPORTING_WM_CHECK,
                         XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    return check && xcb_get_property_value_length(check.get()) == 4;
}

// Whether the manager takes on new windows: a probe is listed as a client, then goes again. A
// window mapped while the manager is still setting itself up is never taken on, so probes are
// made until one is.
bool manages(const std::string& displayName, const X11ClientWindows& windows) {
    // Probes are made on a connection of their own, while the client list is read through
    // `windows`.
    const auto probe = XcbConnection::open(displayName);
    if (!probe) return false;
    xcb_connection_t* c = probe->get();
    // 40 attempts of 0.25 s each give the manager about 10 s to get ready.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, probe->root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, window);
        // Requests are buffered, so without the flush the server might not see the window while
        // the list is polled.
        xcb_flush(c);
        // Asks for the list anew on each call, so it serves both to wait for the probe to appear
        // and to wait for it to go.
        const auto listed = [&] {
            const auto clients = windows.mappingOrder();
            return std::find(clients.begin(), clients.end(), window) != clients.end();
        };
        const bool taken = waitUntil(listed, 0.25);
        // The probe is destroyed whether it was taken on or not; the next attempt maps a new one.
        xcb_destroy_window(c, window);
        xcb_flush(c);
        // Waits until the manager has dropped the probe too, so that a test does not find it among
        // the clients.
        if (taken) return waitUntil([&] { return !listed(); });
    }
    return false;
}

}  // namespace

OpenboxWindowManager::OpenboxWindowManager(const std::string& displayName,
                                           const std::filesystem::path& folder) {
    const std::string openbox = findExecutable("openbox");
    if (openbox.empty()) {
        skipReason_ = "openbox is not installed (scripts/install-deps installs it)";
        return;
    }
    const auto rc = folder / "openbox-rc.xml";
    // The temporary stream closes at the end of this statement, so the configuration is written
    // out before openbox starts.
    std::ofstream(rc) << configuration;
    // HOME and the XDG folders point into `folder`, which keeps the user's own openbox settings
    // and caches out of the test.
    program_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{openbox, "--config-file", rc.string(), "--sm-disable"},
        std::map<std::string, std::string>{{"DISPLAY", displayName},
                                           {"HOME", folder.string()},
                                           {"XDG_CONFIG_HOME", (folder / "config").string()},
                                           {"XDG_CACHE_HOME", (folder / "cache").string()}});
    const auto windows = X11ClientWindows::connect(displayName);
    if (!program_->started() || !windows) {
        skipReason_ = "openbox could not be started";
        return;
    }
    // Claimed, and the supported hints published: a fresh connection reads them. Then it still
    // sets itself up before it takes on windows.
    if (!waitUntil([&] { return claimed(*windows) || program_->ended(); }) || program_->ended()) {
        // Also reached when openbox exits early, as the wait stops then instead of using up its
        // time.
        skipReason_ = "openbox did not take the screen within 10 s";
        return;
    }
    // Here the program keeps running until this object goes, although running() is false.
    if (!manages(displayName, *windows)) skipReason_ = "openbox does not manage new windows";
}

}  // namespace nuvek::test
