#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/EventType.h"
#include "platform/InputEvent.h"

namespace nuvek {

class RunLoop;

// A Quartz event tap: a callback that sees the chosen input events before applications do and
// may swallow them. A tap is enabled when created; events wait for it until it is added to a run
// loop, and its callback then runs on that loop's thread, one event at a time.
class EventTap {
  public:
    // Where the tap sits: HID is closest to the hardware; session taps see what HID taps pass.
    enum class Location : std::uint32_t { hid = 0, session = 1, annotatedSession = 2 };
    enum class Placement : std::uint32_t { headInsert = 0, tailAppend = 1 };
    // An active (default) tap may swallow or change events; a listen-only tap only watches.
    enum class Options : std::uint32_t { defaultTap = 0, listenOnly = 1 };
    enum class Decision { pass, swallow };
    // Receives each watched event, plus the two "disabled by ..." notices whatever the mask.
    using Callback = std::function<Decision(InputEvent& event)>;

    virtual ~EventTap() = default;

    // Thread-safe. The system disables a tap itself when its callback is too slow or on user
    // input, and tells the callback with a tapDisabled... event.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // The tap's run-loop source: events are handed to the callback on this loop's thread.
    virtual void addToRunLoop(std::shared_ptr<RunLoop> loop) = 0;
    // Final: the callback is never called again (call it once the loop's thread has ended).
    virtual void invalidate() = 0;
};

}  // namespace nuvek
