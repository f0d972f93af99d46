/*
 * Opens an XCB connection, finds the root window of its default screen and ties the connection's
 * lifetime to one object.
 */
#include "platform/x11/XcbConnection.h"

#include <cstdlib>

namespace nuvek {

std::unique_ptr<XcbConnection> XcbConnection::open(const std::string& displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    // xcb_connect() does not return null on failure; even a failed connection has to be released
    // with xcb_disconnect().
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<XcbConnection>(Opened{}, connection, screens.data->root);
}

XcbConnection::XcbConnection(Opened, xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {}

XcbConnection::~XcbConnection() {
    xcb_disconnect(connection_);
}

// Waiting for the reply to a harmless request ensures that the server has processed the requests
// sent before it on this connection.
void XcbConnection::sync() const {
    XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XcbFree::operator()(void* pointer) const {
    std::free(pointer);
}

bool isX11DisplayReachable(const std::string& displayName) {
    if (displayName.empty() && std::getenv("DISPLAY") == nullptr) return false;
    return XcbConnection::open(displayName) != nullptr;
}

}  // namespace nuvek
