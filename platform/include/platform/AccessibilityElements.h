#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nuvek {

// An element of another application's interface as the Accessibility interface hands it out:
// the application itself (id 0) or one of its windows. Only the desktop that made it reads it.
struct AXElement {
    std::int32_t pid = 0;
    std::uint64_t id = 0;

    bool isApplication() const { return id == 0; }
    auto operator<=>(const AXElement&) const = default;
};

struct AXPoint {
    double x = 0;
    double y = 0;
    bool operator==(const AXPoint&) const = default;
};

struct AXSize {
    double width = 0;
    double height = 0;
    bool operator==(const AXSize&) const = default;
};

// A value of a type the program never reads (a range, a URL, ...), kept by its type name.
struct AXOtherValue {
    std::string typeName;
    bool operator==(const AXOtherValue&) const = default;
};

// One attribute value with its type kept: an element, an array, text, a truth value, a point or
// size value, a plain number, or the null value (std::monostate).
struct AXValue {
    using Array = std::vector<AXValue>;
    using Storage = std::variant<std::monostate, AXElement, Array, std::string, bool, AXPoint,
                                 AXSize, double, AXOtherValue>;

    Storage storage;

    AXValue() = default;
    AXValue(AXElement v) : storage(v) {}
    AXValue(Array v) : storage(std::move(v)) {}
    AXValue(std::string v) : storage(std::move(v)) {}
    AXValue(const char* v) : storage(std::string(v)) {}
    AXValue(bool v) : storage(v) {}
    AXValue(AXPoint v) : storage(v) {}
    AXValue(AXSize v) : storage(v) {}
    AXValue(double v) : storage(v) {}
    AXValue(AXOtherValue v) : storage(std::move(v)) {}

    static AXValue elements(const std::vector<AXElement>& list) {
        return AXValue(Array(list.begin(), list.end()));
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(storage); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(storage);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&storage);
    }

    bool operator==(const AXValue&) const = default;
};

// The interface's result codes, by their raw values.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

inline std::int32_t rawValue(AXError error) {
    return static_cast<std::int32_t>(error);
}

// The outcome of an attribute read: the value is the null value unless the code is success.
struct AXCopyResult {
    AXError error = AXError::success;
    AXValue value;

    // A read counts only when the call succeeded and gave a value that is not null.
    bool succeeded() const { return error == AXError::success && !value.isNull(); }
    bool operator==(const AXCopyResult&) const = default;
};

// Attribute and action names the program uses.
namespace ax {
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view mainWindow = "AXMainWindow";
inline constexpr std::string_view frontmost = "AXFrontmost";
inline constexpr std::string_view hidden = "AXHidden";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view minimized = "AXMinimized";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view fullScreen = "AXFullScreen";
// The window server's number of the window (kCGWindowNumber of the window list).
inline constexpr std::string_view windowNumber = "AXWindowNumber";
inline constexpr std::string_view main = "AXMain";
inline constexpr std::string_view focused = "AXFocused";
inline constexpr std::string_view raiseAction = "AXRaise";
}  // namespace ax

// Reading and acting on other applications' windows (the Accessibility interface). Every call
// answers with a result code; nothing throws. Without Accessibility trust every call answers
// apiDisabled. Safe to call from any thread.
class AccessibilityElements {
  public:
    virtual ~AccessibilityElements() = default;

    virtual AXElement applicationElement(std::int32_t pid) const = 0;
    virtual AXCopyResult copyAttributeValue(const AXElement& element,
                                            std::string_view attribute) const = 0;
    virtual AXError setAttributeValue(const AXElement& element, std::string_view attribute,
                                      const AXValue& value) = 0;
    virtual AXError performAction(const AXElement& element, std::string_view action) = 0;
};

}  // namespace nuvek
