/*
 * Hashes bytes already in memory in one OpenSSL call; the text is 64 digits, or empty when OpenSSL
 * fails.
 */
#include <openssl/evp.h>

#include "platform/DataDigest.h"
#include "platform/linux/HexText.h"

namespace nuvek {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return hexText(digest, length);
}

}  // namespace nuvek
