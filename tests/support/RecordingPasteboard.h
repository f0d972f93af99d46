#pragma once

#include "platform/sim/SimPasteboard.h"

namespace nuvek::test {

// The model fixtures' pasteboard: the simulated one, which counts its clears and may refuse text.
using RecordingPasteboard = SimPasteboard;

}  // namespace nuvek::test
