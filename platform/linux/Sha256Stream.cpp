/*
 * Hashes a descriptor block by block from its current position to end of file, leaving the
 * descriptor open for its owner.
 */
#include "platform/linux/Sha256Stream.h"

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/linux/HexText.h"

namespace nuvek {

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<std::string> sha256OfDescriptor(int fd, int& failure) {
    // Cleared first, so a failure in the digest steps is told apart from a read error by the 0
    // left here.
    failure = 0;
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    // Large blocks keep the system calls few; the digest itself is the cost.
    std::vector<unsigned char> block(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        // A signal interrupted the read before any data came, so nothing is lost by repeating it.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failure = errno;
            return std::nullopt;
        }
        if (got == 0) break;
        // Only the `got` bytes just read are hashed; the rest of the block may hold older data.
        if (EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(got)) != 1) {
            return std::nullopt;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return std::nullopt;
    return hexText(digest, length);
}

}  // namespace nuvek
