#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Workspace.h"

namespace nuvek {

// The application's bundle identifier, none when it has none or an empty one.
std::optional<std::string> activationBundleID(const RunningApplication& application);

// How the activation events name things in the events log.

// The localised name, "App" when the application has none.
std::string activationLogName(const RunningApplication& application);
// The bundle identifier, empty when the application has none.
std::string activationLogBundle(const RunningApplication& application);
// A delay in seconds with two decimals ("0.12").
std::string activationLogDelay(double seconds);
std::string activationLogBool(bool value);
// A token value in decimal, "none" when there is none.
std::string activationLogTokenValue(std::optional<std::uint64_t> value);

}  // namespace nuvek
