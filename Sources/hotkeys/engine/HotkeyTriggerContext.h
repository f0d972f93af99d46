#pragma once

namespace nuvek {

// What the engine tells the dispatcher along with an accepted trigger.
struct HotkeyTriggerContext {
    // True: an open-app rule brings its application forward and does not hide it.
    bool openAppActivateOnly = false;

    bool operator==(const HotkeyTriggerContext&) const = default;

    // A rule run by hand, or a trigger outside any hold session.
    static const HotkeyTriggerContext standard;
};

inline constexpr HotkeyTriggerContext HotkeyTriggerContext::standard{};

}  // namespace nuvek
