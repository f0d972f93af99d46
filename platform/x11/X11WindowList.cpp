/*
 * Builds a window list by asking X11ClientWindows for the stacking order, turning it front-most
 * first, and describing the clients in that order. Clients that pass the option filters become
 * dictionaries of number, layer, bounds, owner and title. Owner names come from X11Workspace, and
 * nothing is kept between calls.
 */
#include "platform/x11/X11WindowList.h"

#include <algorithm>
#include <map>

namespace nuvek {

X11WindowList::X11WindowList(std::shared_ptr<X11ClientWindows> windows,
                             std::shared_ptr<const X11Workspace> workspace)
    : windows_(std::move(windows)), workspace_(std::move(workspace)) {}

// The second argument is ignored, so the list is not cut relative to a window. The result is
// always engaged; with no matching clients it is an empty vector, not nullopt.
std::optional<std::vector<WindowInfo>> X11WindowList::copyWindowInfo(std::uint32_t options,
                                                                     std::uint32_t) const {
    auto stacking = windows_->stackingOrder();
    std::reverse(stacking.begin(), stacking.end());
    const auto clients = windows_->describe(stacking);
    std::map<std::int32_t, std::string> names;  // one look-up per application
    std::vector<WindowInfo> list;
    list.reserve(clients.size());
    for (const X11Client& client : clients) {
        if ((options & windowinfo::optionOnScreenOnly) != 0 && !client.isOnScreen()) continue;
        const bool desktop = client.kind == X11ClientKind::desktop;
        if ((options & windowinfo::optionExcludeDesktopElements) != 0 && desktop) continue;
        auto name = names.find(client.pid);
        if (name == names.end()) {
            name = names.emplace(client.pid, workspace_->applicationName(client)).first;
        }
        // The first match wins: a dock that is also kept above gets 20, not 3, and an ordinary
        // window gets 0.
        const std::int64_t layer = desktop                              ? desktopLayer
                                   : client.kind == X11ClientKind::dock ? dockLayer
                                   : client.above                       ? floatingLayer
                                                                        : 0;
        WindowInfo entry;
        entry.emplace(windowinfo::number, static_cast<std::int64_t>(client.window));
        entry.emplace(windowinfo::layer, layer);
        entry.emplace(windowinfo::alpha, 1.0);
        entry.emplace(windowinfo::bounds,
                      WindowInfoValue::Dictionary{{"X", client.frame.x},
                                                  {"Y", client.frame.y},
                                                  {"Width", client.frame.width},
                                                  {"Height", client.frame.height}});
        // Without a positive pid the key is left out, so readers must cope with its absence. The
        // owner name is always present but may be empty.
        if (client.pid > 0)
            entry.emplace(windowinfo::ownerPID, static_cast<std::int64_t>(client.pid));
        entry.emplace(windowinfo::ownerName, name->second);
        entry.emplace(windowinfo::name, client.title);
        entry.emplace(windowinfo::isOnScreen, client.isOnScreen());
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace nuvek
