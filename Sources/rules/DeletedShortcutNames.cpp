/*
 * Keeps the names in user defaults by reading the stored list into a set, adding to it and writing
 * the whole list back.
 */
#include "rules/DeletedShortcutNames.h"

#include <vector>

#include "rules/Utf8Text.h"

namespace nuvek {

void markShortcutNameDeleted(UserDefaults& defaults, std::string_view name) {
    const std::string_view trimmed = trimWhitespace(name);
    if (trimmed.empty()) return;
    std::set<std::string> names = deletedShortcutNames(defaults);
    names.emplace(trimmed);
    defaults.setStringArray(deletedShortcutNamesDefaultsKey,
                            std::vector<std::string>(names.begin(), names.end()));
}

std::set<std::string> deletedShortcutNames(const UserDefaults& defaults) {
    const auto stored = defaults.stringArray(deletedShortcutNamesDefaultsKey);
    if (!stored) return {};
    // The set sorts and drops repeats: a stored b, a, b reads as a, b.
    return std::set<std::string>(stored.value().begin(), stored.value().end());
}

}  // namespace nuvek
