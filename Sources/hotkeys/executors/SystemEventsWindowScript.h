#pragma once

#include <cstdint>
#include <string>

#include "platform/WindowRect.h"

namespace nuvek {

// The AppleScript that has System Events size and then move the largest window (at least 320 by
// 180) of the process with this id. The numbers go in as integers, truncated toward zero.
std::string systemEventsWindowScript(std::int32_t pid, const WindowRect& frame);

}  // namespace nuvek
