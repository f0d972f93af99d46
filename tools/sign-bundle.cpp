// nuvek-sign-bundle: signs an application bundle for the program's signature check.
//
//   nuvek-sign-bundle --key <private-key.pem> <bundle>
//   nuvek-sign-bundle --key <private-key.pem> --print-public-key
//
// The key is an Ed25519 private key in PEM form (openssl genpkey -algorithm ed25519), kept by
// whoever releases; the printed public key is what NUVEK_BUNDLE_PUBLIC_KEY is set to.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/BundleSigner.h"

namespace {

int usage() {
    std::cerr << "usage: nuvek-sign-bundle --key <private-key.pem> <bundle>\n"
                 "       nuvek-sign-bundle --key <private-key.pem> --print-public-key\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> key;
    std::optional<std::string> bundle;
    bool printPublicKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--key" && i + 1 < argc) {
            key = argv[++i];
        } else if (argument == "--print-public-key") {
            printPublicKey = true;
        } else if (!argument.starts_with("--") && !bundle) {
            bundle = argument;
        } else {
            return usage();
        }
    }
    if (!key || printPublicKey == bundle.has_value()) return usage();

    if (printPublicKey) {
        const auto hex = nuvek::BundleSigner::publicKeyHex(*key);
        if (!hex) {
            std::cerr << "nuvek-sign-bundle: " << hex.error().description << '\n';
            return 1;
        }
        std::cout << *hex << '\n';
        return 0;
    }
    if (const nuvek::Status signedBundle = nuvek::BundleSigner::sign(*bundle, *key);
        !signedBundle) {
        std::cerr << "nuvek-sign-bundle: " << signedBundle.error().description << '\n';
        return 1;
    }
    return 0;
}
