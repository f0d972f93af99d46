#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/UserDefaults.h"

namespace nuvek {

// Names of rules the user deleted, so that the repair does not bring a built-in rule back.
inline constexpr std::string_view deletedShortcutNamesDefaultsKey = "deletedShortcutNamesV1";

// Adds the name, trimmed of white space and line breaks; an empty name does nothing. The list
// stays sorted and free of repeats.
void markShortcutNameDeleted(UserDefaults& defaults, std::string_view name);
// The stored names as they are; missing, or not an array of strings, reads as none.
std::set<std::string> deletedShortcutNames(const UserDefaults& defaults);

}  // namespace nuvek
