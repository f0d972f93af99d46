#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/EventTap.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek {

class X11KeyStream;

// A key listener on an X server: XInput 2 raw key events of the root window, read on a thread
// of the tap's own with a connection of its own, turned into keyboard InputEvents (Carbon key
// code, Quartz flags, the typed text through the keymap) and handed to the run loop the tap was
// added to. Raw events reach it whoever grabs the key.
//
// X11 cannot hold back an event it has not grabbed: what the callback swallows has reached the
// focused window already. A swallowed plain character (the last key of a phrase's trigger) is
// taken back with a BackSpace; a swallowed combination with Control, Option or Command is grabbed
// from then on, so that only its first press reaches the window (unless another client holds it).
class X11EventTap final : public EventTap {
  public:
    // Nothing when the server cannot be reached or has no XInput 2.2.
    static std::shared_ptr<X11EventTap> open(const std::string& displayName, EventMask mask,
                                             Callback callback);
    ~X11EventTap() override;

    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void addToRunLoop(std::shared_ptr<RunLoop> loop) override;
    void invalidate() override;

    // What the reader thread and the work it hands to the run loop share with the tap.
    struct Shared;
    explicit X11EventTap(std::shared_ptr<Shared> shared);

  private:
    void stopReading();

    std::shared_ptr<Shared> shared_;
    std::thread reader_;
};

}  // namespace nuvek
