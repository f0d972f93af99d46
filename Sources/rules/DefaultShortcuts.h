#pragma once

#include <filesystem>
#include <vector>

#include "platform/UuidSource.h"
#include "rules/ShortcutItem.h"

namespace nuvek {

// The two core rules (panel, launcher) followed by the 25 templates: 27 rules, each with a fresh
// id from `ids`. `home` is the user's home folder, where the local task page lives.
std::vector<ShortcutItem> defaultShortcuts(UuidSource& ids, const std::filesystem::path& home);
// The 25 template rules, each with a fresh id.
std::vector<ShortcutItem> commonShortcutTemplates(UuidSource& ids,
                                                  const std::filesystem::path& home);

// The local task page that the "打开任务页" template opens.
std::filesystem::path taskPagePath(const std::filesystem::path& home);

}  // namespace nuvek
