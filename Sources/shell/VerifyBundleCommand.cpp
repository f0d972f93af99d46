/*
 * Turns the verifier's answer about one bundle into a process exit code, writing a line to the
 * given stream only on failure.
 */
#include "shell/VerifyBundleCommand.h"

namespace nuvek {

int runVerifyBundleCommand(const CodeSignatureVerifier& verifier,
                           const std::filesystem::path& bundle, std::ostream& errors) {
    if (bundle.empty()) {
        errors << "签名校验失败：没有给出应用包的路径。\n";
        return 1;
    }
    const Status verified = verifier.verify(bundle);
    if (verified) return 0;
    errors << verified.error().description << '\n';
    return 1;
}

}  // namespace nuvek
