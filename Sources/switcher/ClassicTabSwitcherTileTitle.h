#pragma once

#include <string>

#include "switcher/ClassicTabSwitcherAppSnapshot.h"

namespace nuvek {

// The text under a tile: the trimmed window title, unless it is empty or a generic title
// ("window", "untitled" in any case, "未命名窗口", "无标题"); then the application's name.
std::string classicTabSwitcherTileTitle(const ClassicTabSwitcherAppSnapshot& app);

}  // namespace nuvek
