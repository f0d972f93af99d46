#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FileIO.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

TEST(AtomicWrite, CreatesMissingFoldersReplacesContentAndLeavesNoTemporaryFiles) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "a" / "b" / "shortcuts.json";
    ASSERT_TRUE(writeFileAtomically(file, "first"));
    ASSERT_TRUE(writeFileAtomically(file, "second"));
    EXPECT_EQ(test::readTextFile(file), "second");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicWrite, AppliesTheRequestedMode) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "app.lock";
    ASSERT_TRUE(writeFileAtomically(file, "", 0600u));
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, FailureKeepsTheOldFileAndDescribesTheErrorInChinese) {
    test::TemporaryFolder folder;
    // A regular file where a folder should be fails even for root.
    test::writeTextFile(folder.path() / "blocker", "x");
    const Status status = writeFileAtomically(folder.path() / "blocker" / "doc.json", "{}");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().description.find("无法"), std::string::npos);
    EXPECT_EQ(test::readTextFile(folder.path() / "blocker"), "x");
}

TEST(ReadWholeFile, ReadsBytesAndReportsMissingFiles) {
    test::TemporaryFolder folder;
    const std::string binary("a\0b\xff", 4);
    test::writeTextFile(folder.path() / "data", binary);
    auto read = readWholeFile(folder.path() / "data");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, binary);
    auto missing = readWholeFile(folder.path() / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(KeepUnreadableCopy, CopiesBesideTheOriginalWithTheTimestampInItsName) {
    test::TemporaryFolder folder;
    test::writeTextFile(folder.path() / "shortcuts.json", "[{broken");
    auto copy = keepUnreadableCopy(folder.path() / "shortcuts.json", "20261216-221000");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filename(), "shortcuts.unreadable-20261216-221000.json");
    EXPECT_EQ(test::readTextFile(*copy), "[{broken");
    EXPECT_EQ(test::readTextFile(folder.path() / "shortcuts.json"), "[{broken");
}

}  // namespace
}  // namespace nuvek
