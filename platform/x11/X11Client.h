#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "platform/WindowRect.h"

namespace nuvek {

// What a top-level client window is to the window manager (_NET_WM_WINDOW_TYPE).
enum class X11ClientKind { normal, dialog, utility, dock, desktop, other };

// One managed top-level window as read from the server at one moment. The frame is the window
// with its decorations (_NET_FRAME_EXTENTS) in root coordinates (origin top-left, y down).
struct X11Client {
    xcb_window_t window = XCB_NONE;
    std::int32_t pid = 0;  // _NET_WM_PID; 0 when the client names none
    std::string title;     // _NET_WM_NAME, else WM_NAME
    std::string wmClassInstance;
    std::string wmClassName;
    WindowRect frame;
    X11ClientKind kind = X11ClientKind::normal;
    bool minimized = false;   // iconic (_NET_WM_STATE_HIDDEN)
    bool fullScreen = false;  // _NET_WM_STATE_FULLSCREEN
    bool maximized = false;   // either maximised state
    bool above = false;       // _NET_WM_STATE_ABOVE
    bool onCurrentDesktop = true;
    bool operator==(const X11Client&) const = default;

    // Shown to the user as an application's window (not a panel, dock or the desktop).
    bool isApplicationWindow() const {
        return kind == X11ClientKind::normal || kind == X11ClientKind::dialog ||
               kind == X11ClientKind::utility;
    }
    bool isOnScreen() const { return !minimized && onCurrentDesktop; }
};

}  // namespace nuvek
