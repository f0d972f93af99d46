#pragma once

#include <filesystem>
#include <string>

#include "platform/Expected.h"

namespace nuvek {

// Signs bundles for Ed25519BundleVerifier with an Ed25519 private key kept by whoever builds or
// releases; the key is read from a PEM file and never stored anywhere else.
namespace BundleSigner {

// Replaces the bundle's signature: its manifest as it is now and the manifest's signature.
// Refuses a bundle that would never verify (a link out of the bundle, an unreadable file).
Status sign(const std::filesystem::path& bundle, const std::filesystem::path& privateKeyPem);

// The public key of the private key in the PEM file, as the 64 hexadecimal digits the
// verifier is configured with.
Expected<std::string> publicKeyHex(const std::filesystem::path& privateKeyPem);

}  // namespace BundleSigner

}  // namespace nuvek
