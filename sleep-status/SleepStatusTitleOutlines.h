#pragma once

#include <span>

#include "app/TitleOutline.h"

namespace nuvek {

// The helper's titles ("醒┃", "眠╮") drawn ahead of time in their font, so that the helper never
// loads a font engine.
std::span<const TitleOutline> sleepStatusTitleOutlines();

}  // namespace nuvek
