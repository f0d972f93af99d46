/*
 * Signs a bundle by writing a manifest of its contents and an Ed25519 signature over exactly those
 * bytes. sign() loads the key, removes the old signature, has BundleManifest list the bundle, and
 * writes the manifest and then its signature. publicKeyHex() loads the key through the same helper
 * and gives out the public half. A failure after the old signature is gone leaves the bundle
 * without a complete one.
 */
#include "platform/linux/BundleSigner.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/FileIO.h"
#include "platform/linux/BundleManifest.h"
#include "platform/linux/HexText.h"

namespace nuvek::BundleSigner {

namespace fs = std::filesystem;

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileClose {
    // unique_ptr skips its deleter for null, so a failed fopen() never reaches fclose().
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Expected<Key> privateKey(const fs::path& pem) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(pem.c_str(), "rb"));
    if (!file) return Error{"无法读取私钥 " + pem.string() + "。", errno};
    Key key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    // Checked here because the rest relies on it: signatureHex() names no digest, and
    // publicKeyHex() expects 32 bytes.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        return Error{"私钥 " + pem.string() + " 不是 PEM 格式的 Ed25519 私钥。"};
    }
    return key;
}

Expected<std::string> signatureHex(EVP_PKEY* key, const std::string& message) {
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    // Ed25519 does its own hashing, so no digest is named and the message goes in as one piece.
    // The first EVP_DigestSign() has no output buffer and just reports the length needed; the
    // second one signs.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, bytes, message.size()) != 1) {
        return Error{"无法生成签名。"};
    }
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, bytes, message.size()) != 1) {
        return Error{"无法生成签名。"};
    }
    return hexText(signature.data(), length);
}

}  // namespace

Status sign(const fs::path& bundle, const fs::path& privateKeyPem) {
    // Loaded before anything is touched, so an unusable key leaves the existing signature in
    // place.
    Expected<Key> key = privateKey(privateKeyPem);
    if (!key) return key.error();
    std::error_code error;
    // symlink_status() does not follow links, so a link to a bundle is refused, as is a missing
    // path.
    if (!fs::is_directory(fs::symlink_status(bundle, error))) {
        return Error{"应用包不是文件夹：" + bundle.string() + "。"};
    }
    // The old signature goes first: its folder is left out of the manifest anyway, but a stale
    // file there must not survive a failed signing.
    fs::remove_all(bundle / BundleManifest::signatureFolder, error);
    // A bundle never signed before is no error: remove_all() simply finds nothing to remove.
    if (error) return Error{"无法移除旧签名（" + describeSystemError(error.value()) + "）"};
    // Made before the walk, so that a bundle without "Contents" gets it listed.
    if (Status made = createFolders(bundle / BundleManifest::signatureFolder); !made) return made;
    Expected<std::vector<BundleManifestEntry>> entries = BundleManifest::scan(bundle);
    if (!entries) return Error{"无法签名：" + entries.error().description + "。"};
    const std::string manifest = BundleManifest::text(*entries);
    Expected<std::string> signature = signatureHex(key->get(), manifest);
    if (!signature) return signature.error();
    if (Status written = writeFileAtomically(bundle / BundleManifest::manifestFile, manifest);
        !written) {
        return written;
    }
    // Written last, so a failure before this point leaves no signature file that looks finished.
    return writeFileAtomically(bundle / BundleManifest::signatureFile, *signature + "\n");
}

Expected<std::string> publicKeyHex(const fs::path& privateKeyPem) {
    Expected<Key> key = privateKey(privateKeyPem);
    if (!key) return key.error();
    unsigned char raw[32];
    // Goes in as the room in raw and comes back as the bytes written, hence the second comparison.
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key->get(), raw, &length) != 1 || length != sizeof raw) {
        return Error{"无法取得公钥。"};
    }
    return hexText(raw, length);
}

}  // namespace nuvek::BundleSigner
