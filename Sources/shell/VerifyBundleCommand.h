#pragma once

#include <filesystem>
#include <ostream>

#include "platform/CodeSignatureVerifier.h"

namespace nuvek {

// "--verify-bundle <path>", the signature check the installer scripts run with the program's
// own key: silent with exit code 0 when the bundle verifies; otherwise the failure on the
// error stream and exit code 1.
int runVerifyBundleCommand(const CodeSignatureVerifier& verifier,
                           const std::filesystem::path& bundle, std::ostream& errors);

}  // namespace nuvek
