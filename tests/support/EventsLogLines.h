#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/AppDiagnostics.h"

namespace nuvek::test {

// An events log that is switched on and written at once on the calling thread, so a test reads
// every line as soon as the step that logs it returns.
AppDiagnosticsConfig inlineEventsLog(std::shared_ptr<const Clock> clock, const Paths& paths);

// The lines of one event in the configured events log, each without its time stamp, in order.
std::vector<std::string> eventsLogLines(std::string_view name);
// The event names of every line, in order.
std::vector<std::string> eventsLogNames();

}  // namespace nuvek::test
