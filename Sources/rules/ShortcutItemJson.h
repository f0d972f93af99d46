#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Expected.h"
#include "rules/ShortcutItem.h"

namespace nuvek {

// The JSON form of a rule: one object with exactly the nine field names as keys.
nlohmann::json shortcutItemJson(const ShortcutItem& item);
nlohmann::json shortcutItemsJson(const std::vector<ShortcutItem>& items);

// Pretty-printed (two-space indent), keys sorted. Text that is not valid UTF-8 is written with
// U+FFFD in place of the bad bytes rather than failing.
std::string encodeShortcutItem(const ShortcutItem& item);
std::string encodeShortcutItems(const std::vector<ShortcutItem>& items);

// Strict reading of one rule object: all nine keys with their exact types and a known action;
// other keys are ignored. `position` is the 1-based place of the rule, named in the error.
Expected<ShortcutItem> decodeShortcutItem(const nlohmann::json& object, std::size_t position);
// A JSON array of rule objects; one bad object fails the whole list.
Expected<std::vector<ShortcutItem>> decodeShortcutItems(const nlohmann::json& array);
// The text of a rule document ("shortcuts.json"). Never throws; the error says in Chinese
// what is wrong and where.
Expected<std::vector<ShortcutItem>> decodeShortcutItemsDocument(std::string_view text);

}  // namespace nuvek
