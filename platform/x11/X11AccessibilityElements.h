#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/AccessibilityElements.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Workspace.h"

namespace nuvek {

// Other applications' windows on an X11 desktop, through the window manager: an application
// element is a process, a window element is one of its managed clients (id = the client's
// window id, which is also its number in the window list). Position and size are the frame's
// with decorations in root coordinates (the Accessibility space); setting them asks the manager
// to move or resize (_NET_MOVERESIZE_WINDOW, else a configure request) and returns at once, so
// callers read back what the manager made of it. Minimising iconifies, un-minimising restores
// through activation; focus, main and raise go through _NET_ACTIVE_WINDOW and restacking; full
// screen is _NET_WM_STATE_FULLSCREEN. A window that is gone answers invalidUIElement.
//
// Reading an application's "AXWindows" reads every one of its windows at once (one round trip
// to the server); their titles and minimised and full-screen states are then answered from that
// reading for a moment (snapshotLifetime), as a scan reads them right after listing, instead of
// one round trip each. Position and size are always read afresh, and any change made through
// here drops what was read.
//
// Thread-safe.
class X11AccessibilityElements final : public AccessibilityElements {
  public:
    static constexpr std::chrono::milliseconds snapshotLifetime{200};

    // `trust` none: always trusted.
    X11AccessibilityElements(std::shared_ptr<X11ClientWindows> windows,
                             std::shared_ptr<X11Workspace> workspace,
                             std::shared_ptr<const Accessibility> trust = nullptr);

    AXElement applicationElement(std::int32_t pid) const override;
    AXCopyResult copyAttributeValue(const AXElement& element,
                                    std::string_view attribute) const override;
    AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                              const AXValue& value) override;
    AXError performAction(const AXElement& element, std::string_view action) override;

  private:
    bool trusted() const;
    // The application's windows, front-most first.
    std::vector<X11Client> windowsOf(std::int32_t pid) const;
    std::optional<AXElement> focusedWindowOf(std::int32_t pid) const;
    AXCopyResult readApplication(const AXElement& element, std::string_view attribute) const;
    AXCopyResult readWindow(const AXElement& element, std::string_view attribute) const;
    AXError setApplication(const AXElement& element, std::string_view attribute,
                           const AXValue& value);
    AXError setWindow(const AXElement& element, std::string_view attribute, const AXValue& value);
    AXError choose(const AXElement& element);
    // The window as the latest listing read it, while that is recent.
    std::optional<X11Client> recent(xcb_window_t window) const;
    void forget();

    std::shared_ptr<X11ClientWindows> windows_;
    std::shared_ptr<X11Workspace> workspace_;
    std::shared_ptr<const Accessibility> trust_;

    struct Listed {
        X11Client client;
        std::chrono::steady_clock::time_point at;
    };
    mutable std::mutex mutex_;  // guards listed_
    mutable std::map<xcb_window_t, Listed> listed_;
};

}  // namespace nuvek
