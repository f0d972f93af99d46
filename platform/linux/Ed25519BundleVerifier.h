#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/CodeSignatureVerifier.h"

namespace nuvek {

// Checks a bundle against the Ed25519 signature of its manifest (BundleManifest), made by the
// holder of the private key that belongs to the public key given here. The signature must match
// the manifest, and the manifest the bundle as it is now: nothing added, missing or changed,
// and no symbolic link that leads out of the bundle.
class Ed25519BundleVerifier final : public CodeSignatureVerifier {
  public:
    // The raw 32-byte public key as 64 hexadecimal digits. With anything else every bundle
    // fails, saying that no key is configured.
    explicit Ed25519BundleVerifier(std::string_view publicKeyHex);

    Status verify(const std::filesystem::path& bundle) const override;

  private:
    std::optional<std::array<unsigned char, 32>> publicKey_;
};

}  // namespace nuvek
