#include "platform/x11/X11Screens.h"

#include <xcb/randr.h>

#include <algorithm>

namespace nuvek {
namespace {

std::optional<WindowRect> intersection(const WindowRect& a, const WindowRect& b) {
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return WindowRect{left, top, right - left, bottom - top};
}

bool contains(const WindowRect& rect, double x, double y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

}  // namespace

X11Screens::X11Screens(std::shared_ptr<X11ClientWindows> windows, std::shared_ptr<Screens> changes)
    : windows_(std::move(windows)), changes_(std::move(changes)) {}

ObserverToken X11Screens::observeChanges(std::function<void()> handler) {
    if (!changes_) return {};
    return changes_->observeChanges(std::move(handler));
}

std::vector<WindowRect> X11Screens::monitors() const {
    xcb_connection_t* c = windows_->connection();
    std::vector<WindowRect> result;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        const XcbReply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
            c, xcb_randr_get_monitors(c, windows_->root(), 1), nullptr));
        if (reply) {
            auto it = xcb_randr_get_monitors_monitors_iterator(reply.get());
            for (; it.rem > 0; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& m = *it.data;
                const WindowRect rect{static_cast<double>(m.x), static_cast<double>(m.y),
                                      static_cast<double>(m.width), static_cast<double>(m.height)};
                if (m.primary) {
                    result.insert(result.begin(), rect);
                } else {
                    result.push_back(rect);
                }
            }
        }
    }
    if (result.empty()) {
        const XcbReply<xcb_get_geometry_reply_t> root(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, windows_->root()), nullptr));
        if (root)
            result.push_back(WindowRect{0, 0, static_cast<double>(root->width),
                                        static_cast<double>(root->height)});
    }
    return result;
}

std::optional<WindowRect> X11Screens::workArea() const {
    const auto& ewmh = windows_->ewmh();
    if (!ewmh.connection) return std::nullopt;
    xcb_connection_t* c = windows_->connection();
    const auto desktopCookie = xcb_get_property(c, 0, windows_->root(), ewmh._NET_CURRENT_DESKTOP,
                                                XCB_ATOM_CARDINAL, 0, 1);
    const auto areaCookie =
        xcb_get_property(c, 0, windows_->root(), ewmh._NET_WORKAREA, XCB_ATOM_CARDINAL, 0, 1024);
    const XcbReply<xcb_get_property_reply_t> desktop(
        xcb_get_property_reply(c, desktopCookie, nullptr));
    const XcbReply<xcb_get_property_reply_t> area(xcb_get_property_reply(c, areaCookie, nullptr));
    if (!area || area->format != 32) return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(area.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(area.get()) / 4);
    std::size_t index = 0;
    if (desktop && desktop->format == 32 && xcb_get_property_value_length(desktop.get()) >= 4) {
        index = *static_cast<const std::uint32_t*>(xcb_get_property_value(desktop.get()));
    }
    if (count < 4 * (index + 1)) index = 0;
    if (count < 4) return std::nullopt;
    const std::uint32_t* a = values + 4 * index;
    return WindowRect{static_cast<double>(static_cast<std::int32_t>(a[0])),
                      static_cast<double>(static_cast<std::int32_t>(a[1])),
                      static_cast<double>(a[2]), static_cast<double>(a[3])};
}

ScreenInfo X11Screens::describe(const WindowRect& monitor, const std::optional<WindowRect>& work,
                                double primaryHeight, std::uint32_t number) {
    const auto flip = [primaryHeight](const WindowRect& r) {
        return WindowRect{r.x, primaryHeight - (r.y + r.height), r.width, r.height};
    };
    const auto visible = work ? intersection(monitor, *work) : std::optional<WindowRect>(monitor);
    return ScreenInfo{flip(monitor), flip(visible.value_or(monitor)), number};
}

std::vector<ScreenInfo> X11Screens::screens() const {
    const auto all = monitors();
    std::vector<ScreenInfo> result;
    if (all.empty()) return result;
    const auto work = workArea();
    const double primaryHeight = all.front().height;
    for (std::size_t i = 0; i < all.size(); ++i) {
        result.push_back(describe(all[i], work, primaryHeight, static_cast<std::uint32_t>(i + 1)));
    }
    return result;
}

std::optional<ScreenInfo> X11Screens::mainScreen() const {
    const auto all = screens();
    if (all.empty()) return std::nullopt;
    const auto bounds = monitors();
    if (const auto active = windows_->frame(windows_->activeWindow())) {
        const double x = active->x + active->width / 2;
        const double y = active->y + active->height / 2;
        for (std::size_t i = 0; i < bounds.size() && i < all.size(); ++i) {
            if (contains(bounds[i], x, y)) return all[i];
        }
    }
    return all.front();
}

std::optional<ScreenPoint> X11Screens::mouseLocation() const {
    xcb_connection_t* c = windows_->connection();
    const XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, windows_->root()), nullptr));
    const auto all = monitors();
    if (!pointer || all.empty()) return std::nullopt;
    return ScreenPoint{static_cast<double>(pointer->root_x),
                       all.front().height - static_cast<double>(pointer->root_y)};
}

std::optional<WindowRect> X11Screens::displayBounds(std::uint32_t display) const {
    const auto all = monitors();
    if (display == 0 || display > all.size()) return std::nullopt;
    return all[display - 1];
}

}  // namespace nuvek
