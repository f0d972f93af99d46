#pragma once

#include <QRect>

#include "platform/Screens.h"

class QScreen;

namespace nuvek {

// The displays as Qt sees them, in screen coordinates (origin at the bottom-left of the primary
// display, y up). Qt's own coordinates (origin top-left, y down) are converted here and nowhere
// else. The main screen is the one holding the active window, else the primary display.
class QtScreens final : public Screens {
  public:
    std::vector<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    std::optional<ScreenPoint> mouseLocation() const override;
    // Displays are numbered from 1 in Qt's order of screens; their bounds are Qt's geometry,
    // whose y already grows downward.
    std::optional<WindowRect> displayBounds(std::uint32_t display) const override;
    ObserverToken observeChanges(std::function<void()> handler) override;

    // Between Qt's coordinates and screen coordinates, with the primary display's height.
    static WindowRect fromQt(const QRect& rect, double primaryHeight);
    static QRect toQt(const WindowRect& rect, double primaryHeight);
    static double primaryHeight();

  private:
    static ScreenInfo describe(const QScreen& screen, double primaryHeight);
};

}  // namespace nuvek
