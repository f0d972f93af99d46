#pragma once

#include <memory>

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "shell/CapsEntryKeyImportCommand.h"

namespace nuvek {

// The headless "--import-caps-entry-key": the Karabiner entry-key rule alone, in the user's
// real locations, karabiner_cli run through `processes`.
CapsEntryKeyImporter capsEntryKeyImporter(const Paths& paths,
                                          std::shared_ptr<ProcessRunner> processes);

}  // namespace nuvek
