/*
 * Makes a new Ed25519 verifier on each call from the key compiled in; a build without that key
 * stops.
 */
#include "app/BuiltInBundleVerifier.h"

#include "platform/linux/Ed25519BundleVerifier.h"

#ifndef NUVEK_BUNDLE_PUBLIC_KEY
#error "NUVEK_BUNDLE_PUBLIC_KEY comes from the build (cmake/BundleSigningKey.cmake)"
#endif

namespace nuvek {

std::shared_ptr<CodeSignatureVerifier> builtInBundleVerifier() {
    return std::make_shared<Ed25519BundleVerifier>(NUVEK_BUNDLE_PUBLIC_KEY);
}

}  // namespace nuvek
