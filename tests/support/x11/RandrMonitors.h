#pragma once

#include <string>
#include <vector>

#include "platform/WindowRect.h"

namespace nuvek::test {

// Divides a test's X screen into these monitors (RandR 1.5 monitors, the first one primary), in
// place of the one the server made; a window manager started afterwards sees them as its
// heads. False when the server refused.
bool setMonitors(const std::string& displayName, const std::vector<WindowRect>& monitors);

}  // namespace nuvek::test
