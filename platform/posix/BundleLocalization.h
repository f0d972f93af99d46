#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Environment.h"

namespace nuvek {

// The user's languages, most preferred first, from the environment as the C library reads it:
// LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG; encodings and modifiers dropped
// ("zh_CN.UTF-8" gives "zh_CN"); "C" and "POSIX" name no language.
std::vector<std::string> preferredLanguages(const EnvironmentLookup& environment);

// Which of a bundle's localisations (the names of its ".lproj" folders, without the extension)
// to show: the one that best fits the user's first language that the bundle has (the same tag,
// else the same language in the same script, else the same language), else the one of the
// bundle's development region; nothing when neither is there. Tags compare without regard to
// case or to "_" against "-"; the old English names ("English", "Japanese", ...) count as
// their codes, and Chinese regions count as their script (zh_CN as zh-Hans, zh_TW as zh-Hant).
std::optional<std::string> chooseLocalization(const std::vector<std::string>& available,
                                              const std::vector<std::string>& languages,
                                              std::string_view developmentRegion);

}  // namespace nuvek
