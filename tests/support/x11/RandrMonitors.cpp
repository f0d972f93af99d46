/*
 * Gives a test's X server a set of RandR monitors, one for each rectangle. setMonitors looks up
 * the server's first output, then for each rectangle interns a name, fills in the monitor record
 * and sends it through setMonitor, waiting for the server's answer before the next. The first
 * becomes the primary monitor.
 */
#include "support/x11/RandrMonitors.h"

#include <xcb/randr.h>

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <array>
#include <optional>

#include "platform/x11/XcbConnection.h"

namespace nuvek::test {
namespace {

// xcb's own SetMonitor request miscounts its length in the libxcb of this distribution: sent
// here the way the generated code means to.
xcb_void_cookie_t setMonitor(xcb_connection_t* c, xcb_window_t root, xcb_randr_monitor_info_t info,
                             std::optional<xcb_randr_output_t> output) {
    // The 3 counts the parts sent: header, monitor record and output list. The final 1 marks a
    // request without a reply.
    static const xcb_protocol_request_t request{3, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    xcb_randr_set_monitor_request_t header{};
    header.window = root;
    // Overrides the caller's count, which has to match the ids that follow: the request is 36
    // bytes with an output and 32 without.
    info.nOutput = output ? 1 : 0;
    xcb_randr_output_t outputs = output.value_or(0);
    // xcb_send_request may use the two entries before the pointer it gets, so the array starts
    // with two spare ones and the data begins at index 2.
    std::array<iovec, 5> parts{};
    parts[2] = iovec{&header, sizeof header};
    parts[3] = iovec{&info, sizeof info};
    parts[4] = iovec{&outputs, output ? sizeof outputs : 0};
    // Sent as checked, so that an error goes to xcb_request_check and not into the event queue.
    return xcb_void_cookie_t{xcb_send_request(c, XCB_REQUEST_CHECKED, parts.data() + 2, &request)};
}

}  // namespace

bool setMonitors(const std::string& displayName, const std::vector<WindowRect>& monitors) {
    const auto connection = XcbConnection::open(displayName);
    if (!connection) return false;
    xcb_connection_t* c = connection->get();
    // The first monitor takes the server's output, which replaces the monitor the server made
    // for it; the others have none.
    std::optional<xcb_randr_output_t> output;
    const XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, connection->root()), nullptr));
    // Without an output, the first monitor is sent without one, like the others.
    if (resources && xcb_randr_get_screen_resources_current_outputs_length(resources.get()) > 0) {
        output = *xcb_randr_get_screen_resources_current_outputs(resources.get());
    }
    bool accepted = true;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::string name = "NUVEK-" + std::to_string(i + 1);
        // The 0 lets the server create the atom when the name is new.
        const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr));
        // Stops at once; monitors set in earlier rounds stay.
        if (!atom) return false;
        xcb_randr_monitor_info_t info{};
        info.name = atom->atom;
        info.primary = i == 0 ? 1 : 0;
        info.automatic = 0;
        info.nOutput = 0;
        // The protocol carries 16-bit positions and sizes, so the rectangles have to fit these.
        info.x = static_cast<std::int16_t>(monitors[i].x);
        info.y = static_cast<std::int16_t>(monitors[i].y);
        info.width = static_cast<std::uint16_t>(monitors[i].width);
        info.height = static_cast<std::uint16_t>(monitors[i].height);
        // Assumes 4 pixels per millimetre: 1920 x 1080 becomes 480 x 270 mm.
        info.width_in_millimeters = static_cast<std::uint32_t>(monitors[i].width / 4);
        info.height_in_millimeters = static_cast<std::uint32_t>(monitors[i].height / 4);
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(
            c, setMonitor(c, connection->root(), info, i == 0 ? output : std::nullopt)));
        // A refused monitor makes the result false, but the rest are still sent. An empty list
        // changes nothing and gives true.
        if (error) accepted = false;
    }
    connection->sync();
    return accepted;
}

}  // namespace nuvek::test
