#pragma once

#include "platform/MemoryFigures.h"

namespace nuvek {

// The machine's memory use from /proc/meminfo: used is total minus available; the pressure
// title follows the share still available (below 25 %: "偏高", below 10 %: "紧张"). Reads the
// counters into a fixed buffer and allocates nothing, so the one-second status tick may call
// it. All zero when the file cannot be read.
MemoryFigures sampleSystemMemory();

// The same from the text of /proc/meminfo.
MemoryFigures memoryFiguresFromMeminfo(std::string_view meminfo);

}  // namespace nuvek
