#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowRect.h"
#include "platform/x11/X11Client.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek {

// The managed top-level windows of an X server as an EWMH window manager lists them, and the
// requests that ask the manager to act on them. Reads go to the server each time (the manager
// may have moved anything since), pipelined so that describing many windows costs about one
// round trip. Requests are sent at once and the manager carries them out in its own time:
// callers read back what happened.
//
// Safe to call from any thread: xcb serialises the connection. Beyond what it read at
// connection time it keeps only who each listed window belongs to (_NET_WM_PID and WM_CLASS,
// which a client sets before it maps), forgotten once the window leaves the lists. The
// connection selects no events, so replies never wait behind events nobody reads.
class X11ClientWindows {
  public:
    // Nothing when the server cannot be reached.
    static std::shared_ptr<X11ClientWindows> connect(const std::string& displayName);
    explicit X11ClientWindows(std::unique_ptr<XcbConnection> connection);
    ~X11ClientWindows();
    X11ClientWindows(const X11ClientWindows&) = delete;
    X11ClientWindows& operator=(const X11ClientWindows&) = delete;

    xcb_connection_t* connection() const { return connection_->get(); }
    xcb_window_t root() const { return connection_->root(); }
    const xcb_ewmh_connection_t& ewmh() const { return ewmh_; }
    // Whether a window manager runs that handles the EWMH request (from _NET_SUPPORTED).
    bool supports(xcb_atom_t hint) const;

    // ---- reads
    // Front-most last (_NET_CLIENT_LIST_STACKING; the mapping order when the manager keeps no
    // stacking list).
    std::vector<xcb_window_t> stackingOrder() const;
    // In the order the clients were first mapped (_NET_CLIENT_LIST).
    std::vector<xcb_window_t> mappingOrder() const;
    // What describe() reads besides the owner (pid and WM_CLASS, always there): fewer parts
    // are fewer requests.
    enum Parts : unsigned { titlePart = 1, statesPart = 2, framePart = 4, allParts = 7 };
    // Windows that are gone are left out.
    std::vector<X11Client> describe(const std::vector<xcb_window_t>& windows,
                                    unsigned parts = allParts) const;
    std::optional<X11Client> describe(xcb_window_t window) const;
    xcb_window_t activeWindow() const;
    std::int32_t pidOf(xcb_window_t window) const;  // 0 when it names none
    std::vector<std::int32_t> pidsOf(const std::vector<xcb_window_t>& windows) const;
    std::optional<std::string> title(xcb_window_t window) const;
    struct States {
        bool minimized = false;
        bool fullScreen = false;
        bool maximized = false;
    };
    std::optional<States> states(xcb_window_t window) const;
    // The frame with decorations, in root coordinates.
    std::optional<WindowRect> frame(xcb_window_t window) const;

    // ---- requests (false: the connection is broken or the window is none)
    bool activate(xcb_window_t window);  // raise, focus, restore when iconic
    bool raise(xcb_window_t window);
    bool iconify(xcb_window_t window);
    bool map(xcb_window_t window);
    bool close(xcb_window_t window);
    bool setFullScreen(xcb_window_t window, bool fullScreen);
    // Moves the frame's top-left corner and/or sizes the frame; a maximised window is
    // unmaximised first, since managers keep maximised windows where they are.
    struct FrameChange {
        std::optional<double> x, y, width, height;
    };
    bool moveResize(xcb_window_t window, const FrameChange& change);

  private:
    struct Owner {
        std::int32_t pid = 0;
        std::string wmClassInstance;
        std::string wmClassName;
    };
    // The owners of these windows, read for the ones not known yet.
    std::vector<Owner> ownersOf(const std::vector<xcb_window_t>& windows) const;
    void keepOwnersOf(const std::vector<xcb_window_t>& listed) const;
    struct Extents {
        double left = 0, right = 0, top = 0, bottom = 0;
    };
    std::vector<xcb_window_t> windowList(xcb_atom_t property) const;
    Extents extentsOf(xcb_window_t window) const;
    void applyStates(const std::vector<xcb_atom_t>& states, X11Client& client) const;
    X11ClientKind kindOf(xcb_atom_t type) const;
    static WindowRect frameOf(const xcb_get_geometry_reply_t& geometry,
                              const xcb_translate_coordinates_reply_t& origin,
                              const std::vector<std::uint32_t>& extents);
    bool flush();

    std::unique_ptr<XcbConnection> connection_;
    xcb_ewmh_connection_t ewmh_{};
    int screen_ = 0;
    std::vector<xcb_atom_t> supported_;
    xcb_atom_t wmChangeState_ = XCB_NONE;

    mutable std::mutex mutex_;  // guards owners_
    mutable std::map<xcb_window_t, Owner> owners_;
};

}  // namespace nuvek
