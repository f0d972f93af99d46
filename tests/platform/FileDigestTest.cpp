/*
 * Checks the SHA-256 file helper against fixed digests, against the openssl command on the same
 * file, and on paths that cannot be read as a file. The input files are written to a temporary
 * folder in each test.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/FileDigest.h"
#include "platform/linux/PosixProcessRunner.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

TEST(FileDigestTest, KnownDigestsInLowerCase) {
    test::TemporaryFolder folder;
    test::writeTextFile(folder.path() / "empty", "");
    test::writeTextFile(folder.path() / "abc", "abc");
    // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding needs a block of its own.
    test::writeTextFile(folder.path() / "million", std::string(1000000, 'a'));
    EXPECT_EQ(*fileSha256(folder.path() / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(*fileSha256(folder.path() / "abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(*fileSha256(folder.path() / "million"),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(FileDigestTest, AgreesWithOpensslAcrossManyBlocks) {
    test::TemporaryFolder folder;
    std::mt19937 random(7);
    // The extra 123 bytes make the size odd, so the last read and the last block are partial. The
    // fixed seed gives the same bytes on every run.
    std::string bytes(5 * 1024 * 1024 + 123, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    const auto file = folder.path() / "package.zip";
    test::writeTextFile(file, bytes);

    PosixProcessRunner runner;
    auto openssl =
        runner.run({"openssl", {"dgst", "-sha256", "-r", file.string()}, {}, {}, false}, 30.0);
    ASSERT_TRUE(openssl && openssl->terminationStatus == 0);
    // With -r openssl prints the digest before the file name; 64 hex digits are its 256 bits.
    EXPECT_EQ(*fileSha256(file), openssl->standardOutput.substr(0, 64));
}

TEST(FileDigestTest, UnreadableFileIsAChineseError) {
    test::TemporaryFolder folder;
    auto missing = fileSha256(folder.path() / "none.zip");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_NE(missing.error().description.find("无法读取"), std::string::npos);
    // Linux opens a folder for reading and fails only at the read, so the missing file does not
    // cover this.
    EXPECT_FALSE(fileSha256(folder.path()));  // a folder
}

}  // namespace
}  // namespace nuvek
