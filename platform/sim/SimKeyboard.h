#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/InputEvent.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimKeyEventPoster.h"

namespace nuvek {

// The keyboard of the simulated desktop. A key the user presses, or an event a program posts at
// the HID level, goes through the session's taps first; what they let through reaches the front
// application (SimDesktop::handleKeyEvent). Thread-safe as its parts are.
class SimKeyboard {
  public:
    static constexpr std::uint64_t shiftFlag = 0x20000;

    SimKeyboard(std::shared_ptr<SimEventTaps> taps, std::shared_ptr<SimDesktop> desktop)
        : taps_(std::move(taps)), desktop_(std::move(desktop)) {}

    // One event through the taps; true when it reached the application.
    bool post(const InputEvent& event);
    // A key press: the key-down, then its key-up (without text). True when the key-down reached
    // the application.
    bool press(const InputEvent& keyDown);
    // Presses one key per code point of UTF-8 `text`, each typing that code point: the key's
    // virtual key code for letters, digits, blanks, Return and Tab (Shift for capitals), a
    // neutral key code for anything else.
    void type(std::string_view text, std::uint64_t extraFlags = 0);
    // Hands every event that `poster` posts to post(), as the system sends synthetic events
    // through the taps before any application sees them.
    void listenTo(SimKeyEventPoster& poster);

    // The virtual key code that types `c` on a US layout, or none.
    static std::optional<std::int64_t> keyCodeFor(char32_t c);

  private:
    std::shared_ptr<SimEventTaps> taps_;
    std::shared_ptr<SimDesktop> desktop_;
};

}  // namespace nuvek
