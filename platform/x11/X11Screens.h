#pragma once

#include <memory>

#include "platform/Screens.h"
#include "platform/x11/X11ClientWindows.h"

namespace nuvek {

// The monitors of an X server (RandR), in screen coordinates: origin at the bottom-left of the
// primary monitor, y up, converted from the server's (top-left, y down) with the primary
// monitor's height, here and nowhere else. The visible frame is the monitor within the window
// manager's work area (_NET_WORKAREA of the current desktop), which leaves out docks and
// panels. The main screen is the one holding the centre of the active window. Without RandR
// the root window is the one monitor. Thread-safe, except observeChanges().
//
// Changes are reported by `changes`, a view of the same displays that is told of them (the
// program's toolkit, which reads RandR and the work area on its own connection); without one,
// none are reported.
class X11Screens final : public Screens {
  public:
    explicit X11Screens(std::shared_ptr<X11ClientWindows> windows,
                        std::shared_ptr<Screens> changes = nullptr);

    std::vector<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    std::optional<ScreenPoint> mouseLocation() const override;
    // Displays are numbered from 1 in the order of screens().
    std::optional<WindowRect> displayBounds(std::uint32_t display) const override;
    // Main thread only, as the source's.
    [[nodiscard]] ObserverToken observeChanges(std::function<void()> handler) override;

  private:
    // Root coordinates, primary first.
    std::vector<WindowRect> monitors() const;
    std::optional<WindowRect> workArea() const;
    static ScreenInfo describe(const WindowRect& monitor, const std::optional<WindowRect>& work,
                               double primaryHeight, std::uint32_t number);

    std::shared_ptr<X11ClientWindows> windows_;
    std::shared_ptr<Screens> changes_;
};

}  // namespace nuvek
