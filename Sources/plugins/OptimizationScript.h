#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/OptimizationBatchItem.h"

namespace nuvek {

// The zsh script that runs the batches in the given order: a header that stops at the first
// failing command, one block per batch announcing its title through run_step, and a footer;
// with `waitForReturn` the script waits for Return before it ends (the command file).
std::string makeOptimizationScript(const std::vector<OptimizationBatchItem>& items,
                                   bool waitForReturn);

// What the run printed, as the result step reads it: empty when the bytes are not UTF-8, else
// the text without white space at either end.
std::string optimizationRunOutput(std::string_view bytes);

// The status line once a run has ended, from the ids it ran, its exit status and its output.
std::string optimizationRunStatusText(const std::set<std::string>& ids, int exitStatus,
                                      std::string_view output);

}  // namespace nuvek
