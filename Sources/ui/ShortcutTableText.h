#pragma once

#include <string>
#include <string_view>

#include "rules/ShortcutItem.h"

namespace nuvek {

// The texts of the shortcut table, worked out from the rule on every rendering.

// The module a rule is listed under (one of ModuleVocabulary's names).
std::string_view shortcutModule(const ShortcutItem& item);
// The category tag under the rule's name.
std::string shortcutCategoryTag(const ShortcutItem& item);
// The one-line explanation of the "说明" column.
std::string shortcutDescription(const ShortcutItem& item);

// Its pieces.
std::string shortcutOpenTargetDescription(const ShortcutItem& item);
std::string shortcutURLDescription(std::string_view target);
std::string shortcutSendShortcutText(std::string_view target);
std::string shortcutDisplayName(const ShortcutItem& item);

}  // namespace nuvek
