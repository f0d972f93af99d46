#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "launcher/LauncherUtilityItem.h"

namespace nuvek::LauncherWebResolver {

// The web item for a query that is no calculation: the typed address when it is one (a bare
// domain gains "https://"), else a web search for it. None for a blank query or a calculation.
std::optional<LauncherUtilityItem> destination(std::string_view query);

// An http or https address as typed, or a bare domain ("example.com/path") with https; none
// for anything else, other schemes included.
std::optional<std::string> directURL(std::string_view text);

// The search engine's results page for the text, the text percent-encoded as a query value.
std::optional<std::string> searchURL(std::string_view text);

}  // namespace nuvek::LauncherWebResolver
