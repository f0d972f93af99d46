#pragma once

#include <memory>

#include "platform/WindowList.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Workspace.h"

namespace nuvek {

// The window list of an X11 desktop: the window manager's clients front-most first
// (_NET_CLIENT_LIST_STACKING read backwards), each with its window id as the number, its frame
// with decorations as the bounds (root coordinates, the Accessibility space), _NET_WM_PID as
// the owner, the owning application's name and the title. Docks and windows kept above get the
// layers of the Dock and of floating windows; iconic windows and windows on another desktop
// are off screen. Thread-safe.
class X11WindowList final : public WindowList {
  public:
    // Levels of the layers the list gives.
    static constexpr std::int64_t floatingLayer = 3;
    static constexpr std::int64_t dockLayer = 20;
    static constexpr std::int64_t desktopLayer = -2147483623;

    X11WindowList(std::shared_ptr<X11ClientWindows> windows,
                  std::shared_ptr<const X11Workspace> workspace);

    std::optional<std::vector<WindowInfo>> copyWindowInfo(
        std::uint32_t options, std::uint32_t relativeToWindow = 0) const override;

  private:
    std::shared_ptr<X11ClientWindows> windows_;
    std::shared_ptr<const X11Workspace> workspace_;
};

}  // namespace nuvek
