#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace nuvek {

// The Carbon Event Manager's global hot keys: combinations registered here reach the installed
// handler on the main thread as pressed and released events, and no other application sees them.
class HotKeyCenter {
  public:
    // OSStatus: 0 is success.
    using Status = std::int32_t;
    static constexpr Status noErr = 0;
    static constexpr Status eventParameterNotFoundErr = -9870;
    static constexpr Status eventHotKeyExistsErr = -9878;

    // A registered hot key's 32-bit id: a four-character signature and a number.
    struct HotKeyID {
        std::uint32_t signature = 0;
        std::uint32_t id = 0;
        bool operator==(const HotKeyID&) const = default;
    };

    // kEventHotKeyPressed and kEventHotKeyReleased of the keyboard event class.
    enum class EventKind : std::uint32_t { pressed = 5, released = 6 };

    struct Event {
        std::uint32_t kind = 5;  // raw: the handler may see kinds it did not ask for
        // The kEventParamDirectObject parameter; absent when it cannot be read.
        std::optional<HotKeyID> hotKeyID;
        bool operator==(const Event&) const = default;
    };

    // Opaque references (EventHandlerRef, EventHotKeyRef).
    struct HandlerRef {
        std::uint64_t value = 0;
        bool operator==(const HandlerRef&) const = default;
    };
    struct HotKeyRef {
        std::uint64_t value = 0;
        bool operator==(const HotKeyRef&) const = default;
    };

    struct HandlerInstallation {
        Status status = noErr;
        std::optional<HandlerRef> ref;
    };
    struct Registration {
        Status status = noErr;
        std::optional<HotKeyRef> ref;  // a registration counts only with status 0 and a ref
    };

    // Runs on the main thread for each pressed or released event; the result is the handler's
    // status (0: handled).
    using Handler = std::function<Status(const Event& event)>;

    virtual ~HotKeyCenter() = default;

    // InstallEventHandler on the application target for pressed and released hot-key events.
    virtual HandlerInstallation installHandler(Handler handler) = 0;
    [[nodiscard]] virtual Status removeHandler(HandlerRef ref) = 0;
    // RegisterEventHotKey: a Carbon key code and Carbon modifier mask, options 0.
    virtual Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                        HotKeyID id) = 0;
    [[nodiscard]] virtual Status unregisterHotKey(HotKeyRef ref) = 0;
};

inline std::optional<HotKeyCenter::EventKind> hotKeyEventKindFromRaw(std::uint32_t raw) {
    if (raw == 5 || raw == 6) return static_cast<HotKeyCenter::EventKind>(raw);
    return std::nullopt;
}

}  // namespace nuvek
