/*
 * Decides whether a bundle on disk is exactly what was signed, in two steps. First the signature
 * file is checked against the raw bytes of the manifest file; only then is the manifest parsed and
 * compared, entry by entry, with a fresh scan of the bundle. The order matters: the parser sees
 * only text that the signature covers. Each step that fails returns at once with its own reason,
 * so the error names the first problem found.
 */
#include "platform/linux/Ed25519BundleVerifier.h"

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileIO.h"
#include "platform/linux/BundleManifest.h"
#include "platform/linux/HexText.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

using Entry = BundleManifestEntry;

Error verificationFailure(const std::string& reason) {
    return Error{"签名校验失败：" + reason};
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// False covers a wrong signature as well as a key or context OpenSSL could not set up, so no
// failure here can pass as a match.
bool signatureMatches(const std::array<unsigned char, 32>& publicKey,
                      const std::vector<unsigned char>& signature, std::string_view message) {
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context) return false;
    // The digest argument is null because Ed25519 does its own hashing and OpenSSL accepts no
    // separate digest for it. For the same reason the whole message goes into one EVP_DigestVerify
    // call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // OpenSSL returns 0 for a mismatch and may return other values for errors, so only 1 counts.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

// The signature's files as they lie in the bundle: regular files, never followed links.
std::optional<std::string> signatureFileText(const fs::path& bundle, std::string_view name) {
    const fs::path path = bundle / name;
    std::error_code error;
    // symlink_status() looks at the link itself, so a link to a regular file is refused. An error
    // gives a status that is not a regular file and ends here too.
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
    Expected<std::string> text = readWholeFile(path);
    if (!text) return std::nullopt;
    return std::move(text).value();
}

std::string kindName(Entry::Type type) {
    switch (type) {
        case Entry::Type::folder:
            return "文件夹";
        case Entry::Type::symlink:
            return "符号链接";
        case Entry::Type::file:
            break;
    }
    return "文件";
}

// The first difference between what was signed and what is there, both in path order.
Status compare(const std::vector<Entry>& signedEntries, const std::vector<Entry>& present) {
    auto wanted = signedEntries.begin();
    auto found = present.begin();
    while (wanted != signedEntries.end() || found != present.end()) {
        if (found == present.end() ||
            (wanted != signedEntries.end() && wanted->path < found->path)) {
            return verificationFailure("缺少" + kindName(wanted->type) + "：" + wanted->path +
                                       "。");
        }
        if (wanted == signedEntries.end() || found->path < wanted->path) {
            return verificationFailure("多出了未签名的" + kindName(found->type) + "：" +
                                       found->path + "。");
        }
        // From here both paths are equal. The type is compared first, so a file replaced by a link
        // is reported as a changed type and not as changed content.
        if (wanted->type != found->type) {
            return verificationFailure("文件类型被改动：" + found->path + "。");
        }
        if (wanted->mode != found->mode)
            return verificationFailure("权限被改动：" + found->path + "。");
        if (wanted->sha256 != found->sha256) {
            return verificationFailure("文件内容被改动：" + found->path + "。");
        }
        if (wanted->target != found->target) {
            return verificationFailure("符号链接被改动：" + found->path + "。");
        }
        ++wanted;
        ++found;
    }
    return Status::ok();
}

}  // namespace

Ed25519BundleVerifier::Ed25519BundleVerifier(std::string_view publicKeyHex) {
    const auto bytes = bytesOfHex(publicKeyHex);
    // Leaves publicKey_ empty, which verify() turns into its error about a missing key.
    if (!bytes || bytes->size() != 32) return;
    publicKey_.emplace();
    std::copy(bytes->begin(), bytes->end(), publicKey_->begin());
}

Status Ed25519BundleVerifier::verify(const fs::path& bundle) const {
    std::error_code error;
    // Does not follow a link, so a bundle path that is itself a symbolic link fails the folder
    // test below.
    const fs::file_status status = fs::symlink_status(bundle, error);
    if (!fs::exists(status)) return verificationFailure("找不到应用包 " + bundle.string() + "。");
    if (!fs::is_directory(status))
        return verificationFailure("应用包不是文件夹：" + bundle.string() + "。");
    if (!publicKey_) return verificationFailure("本程序没有配置签名公钥。");

    const auto manifest = signatureFileText(bundle, BundleManifest::manifestFile);
    const auto signatureText = signatureFileText(bundle, BundleManifest::signatureFile);
    if (!manifest || !signatureText) return verificationFailure("应用包没有签名。");
    std::string_view hex = *signatureText;
    // One final newline is allowed: 128 digits and a newline become 64 bytes. A second newline
    // would leave an odd count, which bytesOfHex() refuses.
    if (hex.ends_with('\n')) hex.remove_suffix(1);
    const auto signature = bytesOfHex(hex);
    if (!signature || signature->size() != 64) return verificationFailure("签名已损坏。");
    if (!signatureMatches(*publicKey_, *signature, *manifest)) {
        return verificationFailure("签名与应用包清单不符，清单被改动或不是可信的签名。");
    }
    const auto signedEntries = BundleManifest::parse(*manifest);
    if (!signedEntries) return verificationFailure("应用包清单已损坏。");

    Expected<std::vector<Entry>> present = BundleManifest::scan(bundle);
    if (!present) return verificationFailure(present.error().description + "。");
    return compare(*signedEntries, *present);
}

}  // namespace nuvek
