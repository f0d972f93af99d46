#pragma once

#include <filesystem>
#include <string>

namespace nuvek::test {

// A throw-away Ed25519 key pair made for one test: the private key as a PEM file in `folder`,
// the public key as the verifier takes it. Fails the test on error.
struct SigningKeyFixture {
    std::filesystem::path privateKeyPem;
    std::string publicKeyHex;

    static SigningKeyFixture make(const std::filesystem::path& folder,
                                  const std::string& name = "signing-key.pem");
};

}  // namespace nuvek::test
