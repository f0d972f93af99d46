/*
 * Generates a key with OpenSSL, writes it unencrypted as PEM, and has BundleSigner derive the
 * public half from that file, so both fields describe the same key.
 */
#include "support/platform/SigningKeyFixture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "platform/linux/BundleSigner.h"

namespace nuvek::test {

SigningKeyFixture SigningKeyFixture::make(const std::filesystem::path& folder,
                                          const std::string& name) {
    SigningKeyFixture fixture;
    fixture.privateKeyPem = folder / name;
    std::filesystem::create_directories(folder);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    EXPECT_TRUE(key) << "no Ed25519 key";
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(
        std::fopen(fixture.privateKeyPem.c_str(), "wb"), &std::fclose);
    EXPECT_TRUE(file) << fixture.privateKeyPem;
    // The expectations above record a failure but do not stop the function, so null pointers must
    // be turned away here.
    if (!key || !file) return fixture;
    EXPECT_EQ(PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr),
              1);
    // Closing flushes the buffered PEM text; it must reach the file before BundleSigner opens it
    // by path.
    file.reset();
    auto hex = BundleSigner::publicKeyHex(fixture.privateKeyPem);
    EXPECT_TRUE(hex) << hex.error().description;
    if (hex) fixture.publicKeyHex = *hex;
    return fixture;
}

}  // namespace nuvek::test
