/*
 * Turns X server properties and geometry into X11Client records, and window operations into
 * messages for the window manager. A read usually starts from a window list, whose retrieval also
 * prunes the owner cache; describe() then joins cached or newly read owners with the replies to a
 * batch of requests. The constructor fills ewmh_, and while ewmh_.connection is null the public
 * EWMH reads and requests give an empty, zero or false result. Operations queue their message and
 * send it through flush(), whose result says that the bytes went out, not that the manager
 * complied.
 */
#include "platform/x11/X11ClientWindows.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nuvek {
namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Enough for any title or class a person reads.
constexpr std::uint32_t textLongs = 1024;
// Property lengths count 32-bit units: textLongs admits 4096 bytes of text, listLongs 16384
// windows or atoms. Anything longer is cut there, since nothing asks for the remainder.
constexpr std::uint32_t listLongs = 16384;

// Queues the request without waiting. A property of another type comes back as a reply without
// data, so callers see it as they see an absent one; XCB_ATOM_ANY accepts whatever type is set.
xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(c, 0, window, name, type, 0, longs);
}

// Waits for the answer to one cookie. With no error pointer, a failed request (a window that is
// gone, say) ends as a null reply, while a missing property still gives a reply, only an empty
// one. Callers rely on that difference to tell whether a window exists.
PropertyReply takeProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    return PropertyReply(xcb_get_property_reply(c, cookie, nullptr));
}

// T must be 32 bits wide. The length is in bytes, so a list of two windows has length 8 and yields
// 8 / 4 = 2 elements. A null reply, an absent property and one of another format all give an empty
// vector.
template <typename T>
std::vector<T> values32(const PropertyReply& reply) {
    if (!reply || reply->format != 32) return {};
    const auto* data = static_cast<const T*>(xcb_get_property_value(reply.get()));
    return std::vector<T>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

// Keeps the bytes as they came, embedded NULs included: splitClass() needs them to find the two
// parts of WM_CLASS.
std::string text(const PropertyReply& reply) {
    if (!reply || reply->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The requests in flight for one window. A member may be taken only under the same part flag it
// was asked under, because otherwise it holds no real request.
struct ClientCookies {
    xcb_get_property_cookie_t netName, state, type, desktop, extents;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
};

// WM_CLASS is two NUL-terminated strings in a row: "xterm\0XTerm\0" gives the instance "xterm" and
// the name "XTerm".
void splitClass(const std::string& wmClass, std::string& instance, std::string& name) {
    const auto nul = wmClass.find('\0');
    instance = wmClass.substr(0, nul);
    // Without this return, npos + 1 would wrap to 0 and the instance would be copied into the name
    // as well.
    if (nul == std::string::npos) return;
    const std::string rest = wmClass.substr(nul + 1);
    name = rest.substr(0, rest.find('\0'));
}

}  // namespace

std::shared_ptr<X11ClientWindows> X11ClientWindows::connect(const std::string& displayName) {
    auto connection = XcbConnection::open(displayName);
    if (!connection) return nullptr;
    return std::make_shared<X11ClientWindows>(std::move(connection));
}

// The atom requests all go out before the first answer is awaited, so they share a round trip.
X11ClientWindows::X11ClientWindows(std::unique_ptr<XcbConnection> connection)
    : connection_(std::move(connection)) {
    xcb_connection_t* c = connection_->get();
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &ewmh_);
    const auto changeState =
        xcb_intern_atom(c, 0, std::strlen("WM_CHANGE_STATE"), "WM_CHANGE_STATE");
    // An emptied ewmh_ has a null connection, which is what the other methods test before they use
    // an EWMH atom and what keeps the destructor from wiping it.
    if (!xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr)) ewmh_ = {};
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, changeState, nullptr));
    if (atom) wmChangeState_ = atom->atom;
    // The EWMH request helpers take a screen number and look up its root themselves, so the number
    // has to belong to the root used for reading. It stays 0 when no root matches.
    for (int i = 0; i < ewmh_.nb_screens; ++i) {
        if (ewmh_.screens[i]->root == connection_->root()) screen_ = i;
    }
    if (ewmh_.connection) {
        // Read once; supports() answers from this copy for as long as the object lives.
        supported_ = values32<xcb_atom_t>(takeProperty(
            c, askProperty(c, root(), ewmh_._NET_SUPPORTED, XCB_ATOM_ATOM, listLongs)));
    }
}

// Frees what the EWMH helper allocated. The xcb connection itself belongs to connection_, which is
// destroyed after this body has run.
X11ClientWindows::~X11ClientWindows() {
    if (ewmh_.connection) xcb_ewmh_connection_wipe(&ewmh_);
}

// An empty list answers false to everything, which sends raise() and moveResize() down their
// core-protocol paths.
bool X11ClientWindows::supports(xcb_atom_t hint) const {
    return std::find(supported_.begin(), supported_.end(), hint) != supported_.end();
}

std::vector<xcb_window_t> X11ClientWindows::windowList(xcb_atom_t property) const {
    xcb_connection_t* c = connection();
    return values32<xcb_window_t>(
        takeProperty(c, askProperty(c, root(), property, XCB_ATOM_WINDOW, listLongs)));
}

std::vector<xcb_window_t> X11ClientWindows::stackingOrder() const {
    if (!ewmh_.connection) return {};
    auto windows = windowList(ewmh_._NET_CLIENT_LIST_STACKING);
    // An empty stacking list is treated like a missing one, so a server with no clients is asked
    // twice.
    if (windows.empty()) windows = windowList(ewmh_._NET_CLIENT_LIST);
    // The server can give a freed window id to another client, so an owner kept past its window's
    // life could be reported for a stranger.
    keepOwnersOf(windows);
    return windows;
}

std::vector<xcb_window_t> X11ClientWindows::mappingOrder() const {
    if (!ewmh_.connection) return {};
    auto windows = windowList(ewmh_._NET_CLIENT_LIST);
    keepOwnersOf(windows);
    return windows;
}

// Drops each cached owner whose window is not in the list. An empty list, which is also what a
// failed read looks like, clears the cache; the owners are then simply read again.
void X11ClientWindows::keepOwnersOf(const std::vector<xcb_window_t>& listed) const {
    const std::lock_guard guard(mutex_);
    std::erase_if(owners_, [&](const auto& entry) {
        return std::find(listed.begin(), listed.end(), entry.first) == listed.end();
    });
}

// The result has one entry per input window, in the same order, so callers can index it with the
// position in windows. A window that is gone or names no pid keeps its place with pid 0.
std::vector<X11ClientWindows::Owner> X11ClientWindows::ownersOf(
    const std::vector<xcb_window_t>& windows) const {
    std::vector<Owner> owners(windows.size());
    std::vector<std::size_t> unknown;
    {
        // The lock covers just the cache lookup and is released before the round trip, so a slow
        // server does not hold up other threads. Two threads may therefore read the same window at
        // once; the later store stays.
        const std::lock_guard guard(mutex_);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto known = owners_.find(windows[i]);
            if (known == owners_.end()) {
                unknown.push_back(i);
            } else {
                owners[i] = known->second;
            }
        }
    }
    if (unknown.empty() || !ewmh_.connection) return owners;
    xcb_connection_t* c = connection();
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(unknown.size());
    // Both properties of every unknown window are requested before any reply is taken; waiting
    // inside this loop would cost a round trip per window.
    for (const std::size_t i : unknown) {
        cookies.emplace_back(
            askProperty(c, windows[i], ewmh_._NET_WM_PID, XCB_ATOM_CARDINAL, 1),
            askProperty(c, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, textLongs));
    }
    std::vector<std::pair<xcb_window_t, Owner>> read;
    for (std::size_t k = 0; k < unknown.size(); ++k) {
        const PropertyReply pidReply = takeProperty(c, cookies[k].first);
        const PropertyReply classReply = takeProperty(c, cookies[k].second);
        // A reference into the result: filling it answers the caller, and the copy put in read is
        // what goes to the cache.
        Owner& owner = owners[unknown[k]];
        const auto pid = values32<std::uint32_t>(pidReply);
        owner.pid = pid.empty() ? 0 : static_cast<std::int32_t>(pid.front());
        splitClass(text(classReply), owner.wmClassInstance, owner.wmClassName);
        // Kept only once the client has named itself: one that maps first and names itself
        // later is read again.
        if (owner.pid > 0) read.emplace_back(windows[unknown[k]], owner);
    }
    const std::lock_guard guard(mutex_);
    for (auto& [window, owner] : read) owners_[window] = std::move(owner);
    return owners;
}

// _NET_ACTIVE_WINDOW is read as a list of one. The manager may store XCB_NONE there when nothing
// is active, which gives the same result as a missing property.
xcb_window_t X11ClientWindows::activeWindow() const {
    if (!ewmh_.connection) return XCB_NONE;
    const auto windows = windowList(ewmh_._NET_ACTIVE_WINDOW);
    return windows.empty() ? XCB_NONE : windows.front();
}

// Works in passes: owners, then all requests, then all replies in the same order, then WM_NAME for
// windows still untitled. With allParts a window takes 7 requests besides its owner, so 30 windows
// make 30 * 7 + 1 = 211 with the current desktop, yet waiting is mostly for the first reply.
std::vector<X11Client> X11ClientWindows::describe(const std::vector<xcb_window_t>& windows,
                                                  unsigned parts) const {
    std::vector<X11Client> clients;
    if (!ewmh_.connection) return clients;
    const auto owners = ownersOf(windows);
    xcb_connection_t* c = connection();
    const bool wantTitle = (parts & titlePart) != 0;
    const bool wantStates = (parts & statesPart) != 0;
    const bool wantFrame = (parts & framePart) != 0;
    xcb_get_property_cookie_t desktopCookie{};
    if (wantStates) {
        desktopCookie = askProperty(c, root(), ewmh_._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    }
    // cookies, owners and windows share one index. clients does not, since windows that are gone
    // are skipped.
    std::vector<ClientCookies> cookies(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const xcb_window_t w = windows[i];
        ClientCookies& asked = cookies[i];
        if (wantTitle) {
            asked.netName = askProperty(c, w, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING, textLongs);
        }
        if (wantStates) {
            asked.state = askProperty(c, w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 64);
            asked.type = askProperty(c, w, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 16);
            asked.desktop = askProperty(c, w, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
        }
        if (wantFrame) {
            asked.extents = askProperty(c, w, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
            // The x and y of this reply are relative to the parent, which is a decoration window
            // under a reparenting manager. It therefore supplies just the size, and the position
            // comes from translating the window's own (0, 0) to the root.
            asked.geometry = xcb_get_geometry(c, w);
            asked.origin = xcb_translate_coordinates(c, w, root(), 0, 0);
        }
    }
    const auto currentDesktop = wantStates ? values32<std::uint32_t>(takeProperty(c, desktopCookie))
                                           : std::vector<std::uint32_t>{};
    clients.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const ClientCookies& asked = cookies[i];
        X11Client client;
        client.window = windows[i];
        client.pid = owners[i].pid;
        client.wmClassInstance = owners[i].wmClassInstance;
        client.wmClassName = owners[i].wmClassName;
        // A window that is gone answers no request.
        bool answered = !wantTitle && !wantStates && !wantFrame;
        if (wantTitle) {
            const PropertyReply netName = takeProperty(c, asked.netName);
            // Any reply proves that the window exists, even when the property is unset and the
            // title stays empty.
            answered = answered || netName;
            client.title = text(netName);
        }
        if (wantStates) {
            const PropertyReply state = takeProperty(c, asked.state);
            answered = answered || state;
            applyStates(values32<xcb_atom_t>(state), client);
            const auto types = values32<xcb_atom_t>(takeProperty(c, asked.type));
            // The first type is the one the client prefers. A window that sets none keeps the
            // default, normal.
            if (!types.empty()) client.kind = kindOf(types.front());
            const auto desktop = values32<std::uint32_t>(takeProperty(c, asked.desktop));
            // 0xFFFFFFFF is the EWMH value for a window shown on every desktop. When either number
            // is unknown the window counts as visible: 2 against a current 0 gives false, 2
            // against nothing gives true.
            client.onCurrentDesktop = desktop.empty() || currentDesktop.empty() ||
                                      desktop.front() == 0xFFFFFFFFu ||
                                      desktop.front() == currentDesktop.front();
        }
        if (wantFrame) {
            const auto extents = values32<std::uint32_t>(takeProperty(c, asked.extents));
            const XcbReply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(c, asked.geometry, nullptr));
            const XcbReply<xcb_translate_coordinates_reply_t> origin(
                xcb_translate_coordinates_reply(c, asked.origin, nullptr));
            // Without size or position the frame would be wrong, so the window is dropped even if
            // its title or states were answered. The check comes after the window's last reply, so
            // none is left uncollected on the connection.
            if (!geometry || !origin) continue;
            answered = true;
            client.frame = frameOf(*geometry, *origin, extents);
        }
        if (answered) clients.push_back(std::move(client));
    }
    // Clients that predate EWMH name their windows in WM_NAME only: asked of those alone.
    if (wantTitle) {
        // The index here is into clients, not windows. These requests are batched too, so the
        // fallback adds one more round trip however many titles are missing.
        std::vector<std::pair<std::size_t, xcb_get_property_cookie_t>> plain;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (!clients[i].title.empty()) continue;
            plain.emplace_back(
                i, askProperty(c, clients[i].window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, textLongs));
        }
        for (const auto& [i, cookie] : plain) clients[i].title = text(takeProperty(c, cookie));
    }
    return clients;
}

// Goes through the list form, which returns one client or none; none also covers missing EWMH
// atoms.
std::optional<X11Client> X11ClientWindows::describe(xcb_window_t window) const {
    auto clients = describe(std::vector<xcb_window_t>{window});
    if (clients.empty()) return std::nullopt;
    return std::move(clients.front());
}

std::int32_t X11ClientWindows::pidOf(xcb_window_t window) const {
    const auto pids = pidsOf({window});
    // front() is valid even for a window that is gone, because pidsOf() returns one entry per
    // window asked.
    return pids.front();
}

std::vector<std::int32_t> X11ClientWindows::pidsOf(const std::vector<xcb_window_t>& windows) const {
    std::vector<std::int32_t> pids;
    pids.reserve(windows.size());
    for (const Owner& owner : ownersOf(windows)) pids.push_back(owner.pid);
    return pids;
}

// Asks for both names at once, trading a possibly needless request for a second round trip.
// Nothing means the window did not answer; an empty string means it exists but has no name.
std::optional<std::string> X11ClientWindows::title(xcb_window_t window) const {
    if (!ewmh_.connection) return std::nullopt;
    xcb_connection_t* c = connection();
    const auto netName = askProperty(c, window, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING, textLongs);
    const auto name = askProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, textLongs);
    const PropertyReply netReply = takeProperty(c, netName);
    const PropertyReply plainReply = takeProperty(c, name);
    if (!netReply && !plainReply) return std::nullopt;
    std::string title = text(netReply);
    return title.empty() ? text(plainReply) : title;
}

std::optional<X11ClientWindows::States> X11ClientWindows::states(xcb_window_t window) const {
    if (!ewmh_.connection) return std::nullopt;
    xcb_connection_t* c = connection();
    const PropertyReply reply =
        takeProperty(c, askProperty(c, window, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 64));
    if (!reply) return std::nullopt;
    // A scratch client, so that the atoms are interpreted by the same code describe() uses. A
    // window without the property still replies and gives three false values.
    X11Client client;
    applyStates(values32<xcb_atom_t>(reply), client);
    return States{client.minimized, client.fullScreen, client.maximized};
}

// Sets flags and never clears one, so the client passed in must start with its defaults. One
// maximised direction is enough for maximized, which moveResize() relies on to undo either.
void X11ClientWindows::applyStates(const std::vector<xcb_atom_t>& states, X11Client& client) const {
    for (const xcb_atom_t state : states) {
        if (state == ewmh_._NET_WM_STATE_HIDDEN) client.minimized = true;
        if (state == ewmh_._NET_WM_STATE_FULLSCREEN) client.fullScreen = true;
        if (state == ewmh_._NET_WM_STATE_ABOVE) client.above = true;
        if (state == ewmh_._NET_WM_STATE_MAXIMIZED_VERT ||
            state == ewmh_._NET_WM_STATE_MAXIMIZED_HORZ) {
            client.maximized = true;
        }
    }
}

// Atoms are handed out by the server at run time, so they cannot be switch labels. Types not
// listed, such as menus and splash screens, become other, which isApplicationWindow() turns down.
X11ClientKind X11ClientWindows::kindOf(xcb_atom_t type) const {
    if (type == ewmh_._NET_WM_WINDOW_TYPE_NORMAL) return X11ClientKind::normal;
    if (type == ewmh_._NET_WM_WINDOW_TYPE_DIALOG) return X11ClientKind::dialog;
    if (type == ewmh_._NET_WM_WINDOW_TYPE_UTILITY) return X11ClientKind::utility;
    if (type == ewmh_._NET_WM_WINDOW_TYPE_DOCK) return X11ClientKind::dock;
    if (type == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP) return X11ClientKind::desktop;
    return X11ClientKind::other;
}

WindowRect X11ClientWindows::frameOf(const xcb_get_geometry_reply_t& geometry,
                                     const xcb_translate_coordinates_reply_t& origin,
                                     const std::vector<std::uint32_t>& extents) {
    // Stays zero unless exactly four values came, so an undecorated window's frame is the window
    // itself. The order is that of _NET_FRAME_EXTENTS: left, right, top, bottom.
    Extents e;
    if (extents.size() == 4) {
        e = {static_cast<double>(extents[0]), static_cast<double>(extents[1]),
             static_cast<double>(extents[2]), static_cast<double>(extents[3])};
    }
    // The origin is the client area's corner, so the frame starts further left and up. With origin
    // (105, 130), size 800 by 600 and extents 5, 5, 30, 5, the frame is at (100, 100) and measures
    // 810 by 635.
    return WindowRect{origin.dst_x - e.left, origin.dst_y - e.top,
                      geometry.width + e.left + e.right, geometry.height + e.top + e.bottom};
}

// Costs a round trip of its own and does not test ewmh_.connection, so the caller has to.
X11ClientWindows::Extents X11ClientWindows::extentsOf(xcb_window_t window) const {
    xcb_connection_t* c = connection();
    const auto extents = values32<std::uint32_t>(
        takeProperty(c, askProperty(c, window, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4)));
    if (extents.size() != 4) return {};
    return {static_cast<double>(extents[0]), static_cast<double>(extents[1]),
            static_cast<double>(extents[2]), static_cast<double>(extents[3])};
}

std::optional<WindowRect> X11ClientWindows::frame(xcb_window_t window) const {
    if (!ewmh_.connection) return std::nullopt;
    xcb_connection_t* c = connection();
    const auto extentsCookie =
        askProperty(c, window, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, root(), 0, 0);
    const auto extents = values32<std::uint32_t>(takeProperty(c, extentsCookie));
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, originCookie, nullptr));
    // Missing extents are tolerated as zero decorations, but without geometry or origin there is
    // no frame to report.
    if (!geometry || !origin) return std::nullopt;
    return frameOf(*geometry, *origin, extents);
}

bool X11ClientWindows::flush() {
    return xcb_flush(connection()) > 0 && !connection_->hasError();
}

bool X11ClientWindows::activate(xcb_window_t window) {
    if (window == XCB_NONE || !ewmh_.connection) return false;
    // Source 2: the request stands for the user's own choice, which focus-stealing prevention
    // lets through.
    xcb_ewmh_request_change_active_window(
        &ewmh_, screen_, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
    return flush();
}

bool X11ClientWindows::raise(xcb_window_t window) {
    if (window == XCB_NONE || !ewmh_.connection) return false;
    if (supports(ewmh_._NET_RESTACK_WINDOW)) {
        xcb_ewmh_request_restack_window(&ewmh_, screen_, window, XCB_NONE, XCB_STACK_MODE_ABOVE);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // With no sibling named, the mode above puts the window on top of the whole stack.
        xcb_configure_window(connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    return flush();
}

bool X11ClientWindows::iconify(xcb_window_t window) {
    // Tests its own atom and not ewmh_: iconifying is an ICCCM message and works without the EWMH
    // atoms.
    if (window == XCB_NONE || wmChangeState_ == XCB_NONE) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wmChangeState_;
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    // The event goes to the root while message.window names the client. These two masks are the
    // ones a window manager selects on the root, so it receives the message rather than the
    // client.
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return flush();
}

// Needs no EWMH atom. Mapping is also how ICCCM brings an iconic window back to its normal state.
bool X11ClientWindows::map(xcb_window_t window) {
    if (window == XCB_NONE) return false;
    xcb_map_window(connection(), window);
    return flush();
}

bool X11ClientWindows::close(xcb_window_t window) {
    if (window == XCB_NONE || !ewmh_.connection) return false;
    // The manager is asked to close the window; the client may still keep it open, for instance to
    // ask about unsaved work.
    xcb_ewmh_request_close_window(&ewmh_, screen_, window, XCB_CURRENT_TIME,
                                  XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    return flush();
}

bool X11ClientWindows::setFullScreen(xcb_window_t window, bool fullScreen) {
    if (window == XCB_NONE || !ewmh_.connection) return false;
    // Add and remove, not toggle, so repeating a call leaves the window as it is.
    xcb_ewmh_request_change_wm_state(
        &ewmh_, screen_, window, fullScreen ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
        ewmh_._NET_WM_STATE_FULLSCREEN, XCB_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    return flush();
}

bool X11ClientWindows::moveResize(xcb_window_t window, const FrameChange& change) {
    if (window == XCB_NONE || !ewmh_.connection) return false;
    if (const auto now = states(window); now && now->maximized) {
        // Both directions go in one message, since maximized does not tell which of them is set.
        // It is queued ahead of the move, so the manager sees the window unmaximised first.
        xcb_ewmh_request_change_wm_state(
            &ewmh_, screen_, window, XCB_EWMH_WM_STATE_REMOVE, ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
            ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    }
    // The frame's size is asked of the client without its decorations.
    const Extents e = extentsOf(window);
    const auto whole = [](double value) { return static_cast<std::int32_t>(std::lround(value)); };
    // The optional must hold a value. A frame 810 wide with decorations of 5 + 5 asks for 800; a
    // frame of 6 would give -4 and is raised to 1, because X rejects a zero size and a negative
    // one would wrap to a huge number.
    const auto size = [&](std::optional<double> frameSize, double decorations) {
        return static_cast<std::uint32_t>(std::max(1, whole(*frameSize - decorations)));
    };
    if (supports(ewmh_._NET_MOVERESIZE_WINDOW)) {
        // The flags tell the manager which of the four numbers count, so the zeros of absent ones
        // are ignored.
        int flags = 0;
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // North-west gravity: the position is the frame's top-left corner.
        if (change.x) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_X;
            // The cast keeps the bits of a negative coordinate, which the receiver reads as signed
            // again: -20 travels as 4294967276.
            x = static_cast<std::uint32_t>(whole(*change.x));
        }
        if (change.y) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_Y;
            y = static_cast<std::uint32_t>(whole(*change.y));
        }
        if (change.width) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH;
            width = size(change.width, e.left + e.right);
        }
        if (change.height) {
            flags |= XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
            height = size(change.height, e.top + e.bottom);
        }
        xcb_ewmh_request_moveresize_window(
            &ewmh_, screen_, window, XCB_GRAVITY_NORTH_WEST, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
            static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(flags), x, y, width, height);
        return flush();
    }
    // No manager that takes the request: configure the client itself, whose position is then
    // the frame's.
    std::uint16_t mask = 0;
    std::vector<std::uint32_t> values;
    // xcb expects the values in ascending order of their mask bits, with none for an unset bit.
    // The calls below must therefore stay in the order x, y, width, height.
    const auto add = [&](bool present, std::uint16_t bit, std::uint32_t value) {
        if (!present) return;
        mask = static_cast<std::uint16_t>(mask | bit);
        values.push_back(value);
    };
    // The client's corner lies inside the frame: a frame at x 100 with a left border of 5 puts it
    // at 105. The conditional is needed because the argument is evaluated even when x is absent.
    add(change.x.has_value(), XCB_CONFIG_WINDOW_X,
        change.x ? static_cast<std::uint32_t>(whole(*change.x + e.left)) : 0);
    add(change.y.has_value(), XCB_CONFIG_WINDOW_Y,
        change.y ? static_cast<std::uint32_t>(whole(*change.y + e.top)) : 0);
    add(change.width.has_value(), XCB_CONFIG_WINDOW_WIDTH,
        change.width ? size(change.width, e.left + e.right) : 0);
    add(change.height.has_value(), XCB_CONFIG_WINDOW_HEIGHT,
        change.height ? size(change.height, e.top + e.bottom) : 0);
    // An empty change counts as done, without sending a configure request.
    if (mask == 0) return true;
    xcb_configure_window(connection(), window, mask, values.data());
    return flush();
}

}  // namespace nuvek
