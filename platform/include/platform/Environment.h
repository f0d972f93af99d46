#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nuvek {

// Looks up one variable of the process environment; tests hand in their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

EnvironmentLookup processEnvironment();

}  // namespace nuvek
