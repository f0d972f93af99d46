#pragma once

#include <memory>

#include "platform/CodeSignatureVerifier.h"

namespace nuvek {

// The signature check with the public key this program was built to trust
// (NUVEK_BUNDLE_PUBLIC_KEY, or the build folder's throw-away key).
std::shared_ptr<CodeSignatureVerifier> builtInBundleVerifier();

}  // namespace nuvek
