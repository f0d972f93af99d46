#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace nuvek {

// One connection to an X server and its first screen's root window. Each user of the server
// (the hot keys on the main thread, a listener on its own thread, the key poster) owns its own,
// so that no reply or event of one is read by another.
class XcbConnection {
  public:
    // Nothing when the server cannot be reached. An empty name is $DISPLAY.
    static std::unique_ptr<XcbConnection> open(const std::string& displayName);
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }
    bool hasError() const { return xcb_connection_has_error(connection_) != 0; }
    // Waits until the server has handled every request sent so far.
    void sync() const;

    // Only open() makes one.
    struct Opened {
        explicit Opened() = default;
    };
    XcbConnection(Opened, xcb_connection_t* connection, xcb_window_t root);

  private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// The events xcb hands out are malloc'ed.
struct XcbFree {
    void operator()(void* pointer) const;
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// Whether an X server answers at `displayName` (empty: $DISPLAY, none when it is unset).
bool isX11DisplayReachable(const std::string& displayName);

}  // namespace nuvek
