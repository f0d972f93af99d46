/*
 * Narrows an event's key code to the key table's type and words the refusal of a key that needs a
 * modifier.
 */
#include "hotkeys/recording/RecordedKey.h"

#include <limits>

#include "rules/ShortcutItem.h"

namespace nuvek {

std::uint32_t recordedKeyCode(std::int64_t eventKeyCode) {
    constexpr auto noKey = std::numeric_limits<std::uint32_t>::max();
    // Checked before the cast, which would otherwise wrap a large code onto a real key: 4294967349
    // would become 53.
    if (eventKeyCode < 0 || eventKeyCode >= noKey) return noKey;
    return static_cast<std::uint32_t>(eventKeyCode);
}

std::string modifierRequiredText(std::string_view key) {
    return "未保存：" + std::string(ShortcutItem::prettyKey(key)) +
           " 会劫持普通输入，请至少加 ⌃ / ⌥ / ⇧ / ⌘。";
}

}  // namespace nuvek
