#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nuvek {

// A number as the window list boxes it (neither a plain integer nor a plain double).
struct WindowInfoNumber {
    double value = 0;
    bool operator==(const WindowInfoNumber&) const = default;
};

// One value of a window-list entry. Numbers arrive in any of three forms (integer, double, boxed
// number); readers accept all three.
struct WindowInfoValue {
    using Dictionary = std::map<std::string, WindowInfoValue, std::less<>>;
    using Storage =
        std::variant<std::int64_t, double, WindowInfoNumber, bool, std::string, Dictionary>;

    Storage storage;

    WindowInfoValue() : storage(std::int64_t{0}) {}
    WindowInfoValue(int v) : storage(std::int64_t{v}) {}
    WindowInfoValue(std::int64_t v) : storage(v) {}
    WindowInfoValue(double v) : storage(v) {}
    WindowInfoValue(WindowInfoNumber v) : storage(v) {}
    WindowInfoValue(bool v) : storage(v) {}
    WindowInfoValue(const char* v) : storage(std::string(v)) {}
    WindowInfoValue(std::string v) : storage(std::move(v)) {}
    WindowInfoValue(Dictionary v) : storage(std::move(v)) {}

    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }

    bool operator==(const WindowInfoValue&) const = default;
};

// One window of the on-screen list: keys as below, each possibly missing.
using WindowInfo = WindowInfoValue::Dictionary;

namespace windowinfo {
inline constexpr std::string_view number = "kCGWindowNumber";
inline constexpr std::string_view layer = "kCGWindowLayer";
inline constexpr std::string_view alpha = "kCGWindowAlpha";
inline constexpr std::string_view bounds = "kCGWindowBounds";  // dictionary X, Y, Width, Height
inline constexpr std::string_view ownerPID = "kCGWindowOwnerPID";
inline constexpr std::string_view ownerName = "kCGWindowOwnerName";
inline constexpr std::string_view name = "kCGWindowName";
inline constexpr std::string_view isOnScreen = "kCGWindowIsOnscreen";

// Options of a list request, by their raw bits.
inline constexpr std::uint32_t optionOnScreenOnly = 1;
inline constexpr std::uint32_t optionExcludeDesktopElements = 16;
}  // namespace windowinfo

// The window server's list of windows, front-most first (CGWindowListCopyWindowInfo). Bounds are
// in the Accessibility coordinate space (origin top-left of the primary display, y down). Safe
// to call from any thread.
class WindowList {
  public:
    virtual ~WindowList() = default;

    // Nothing when the list cannot be had.
    virtual std::optional<std::vector<WindowInfo>> copyWindowInfo(
        std::uint32_t options, std::uint32_t relativeToWindow = 0) const = 0;
};

}  // namespace nuvek
