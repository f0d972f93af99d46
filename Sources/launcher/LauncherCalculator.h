#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/LauncherUtilityItem.h"

namespace nuvek::LauncherCalculator {

// Parentheses and signs nested deeper than this make the query no expression: the parser
// recurses once per level, and a query is typed, not generated.
inline constexpr std::size_t kMaxNesting = 64;

// The calculator item for a query that is an arithmetic expression: digits, + - * / ( ) . %
// and blanks, the multiplication and division signs and full-width operators and parentheses
// included. None for anything else, a near-zero divisor or a result that is not finite.
std::optional<LauncherUtilityItem> evaluate(std::string_view query);

// The query trimmed, with × ÷ and the full-width operators and parentheses made ASCII.
std::string normalizedExpression(std::string_view query);

// A whole number (within 1e-10) without a point, every digit of it; otherwise at most ten
// fraction digits, ties to even, trailing zeros dropped. Never depends on the C locale.
std::string format(double value);

}  // namespace nuvek::LauncherCalculator
