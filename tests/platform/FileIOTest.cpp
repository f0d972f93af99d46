/*
 * Exercises the file helpers on a real file system: atomic replacement, reading a whole file
 * within limits, and setting aside a copy of a document that could not be parsed. Saves work with
 * temporary files beside the target, so the tests list the folder afterwards as well as reading
 * the target.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <vector>

#include "platform/FileIO.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

// Whether it waits for the disk or not, a write ends the same: one file, the new content.
TEST(AtomicWrite, CreatesMissingFoldersReplacesContentAndLeavesNoTemporaryFiles) {
    for (const Durability durability : {Durability::synced, Durability::rebuildableWhenNew}) {
        test::TemporaryFolder folder;
        const fs::path file = folder.path() / "a" / "b" / "shortcuts.json";
        ASSERT_TRUE(writeFileAtomically(file, "first", std::nullopt, durability));
        EXPECT_EQ(test::readTextFile(file), "first");
        // The second write meets an existing file and also asks for a mode, so both the content
        // and the permissions have to be those of the new file.
        ASSERT_TRUE(writeFileAtomically(file, "second", 0600u, durability));
        EXPECT_EQ(test::readTextFile(file), "second");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) {
            ++entries;
        }
        // A temporary file left beside the target would be counted here too.
        EXPECT_EQ(entries, 1);
    }
}

TEST(AtomicWrite, RemovesLeftoversOfInterruptedSavesOfTheSameTargetOnly) {
    test::TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    // The pattern is a dot, the target's name, ".tmp-" and six characters. The names in the other
    // list each miss one part: the target, the length ("toolong" has seven), the ".tmp-" or the
    // leading dot.
    const std::vector<std::string> leftovers = {".shortcuts.json.tmp-Ab3xYz",
                                                ".shortcuts.json.tmp-000000"};
    // Another target's, names a save never gives its files, and an unrelated file.
    const std::vector<std::string> others = {
        ".phrases.json.tmp-Ab3xYz", ".shortcuts.json.tmp-toolong", ".shortcuts.json.Ab3xYz",
        "shortcuts.json.tmp-Ab3xYz", "notes.txt"};
    for (const auto& name : leftovers) test::writeTextFile(data / name, "half");
    for (const auto& name : others) test::writeTextFile(data / name, "keep");
    // "folder" has six characters, so this name fits the pattern. Only its being a folder keeps it
    // from being removed.
    fs::create_directories(data / ".shortcuts.json.tmp-folder");

    // The cleanup is part of the save itself; no separate call asks for it.
    ASSERT_TRUE(writeFileAtomically(data / "shortcuts.json", "new"));

    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(data)) {
        present.insert(entry.path().filename().string());
    }
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"shortcuts.json", ".shortcuts.json.tmp-folder"});
    // Comparing whole sets catches both a leftover that stayed and a file that was wrongly
    // removed.
    EXPECT_EQ(present, expected);
    for (const auto& name : others) EXPECT_EQ(test::readTextFile(data / name), "keep");
}

TEST(AtomicWrite, AppliesTheRequestedMode) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "app.lock";
    ASSERT_TRUE(writeFileAtomically(file, "", 0600u));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, FailureKeepsTheOldFileAndDescribesTheErrorInChinese) {
    test::TemporaryFolder folder;
    // A regular file where a folder should be fails even for root.
    test::writeTextFile(folder.path() / "blocker", "x");
    // The parent of doc.json is a file, so neither creating folders nor opening the temporary file
    // can succeed.
    const Status status = writeFileAtomically(folder.path() / "blocker" / "doc.json", "{}");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().description.find("无法"), std::string::npos);
    EXPECT_EQ(test::readTextFile(folder.path() / "blocker"), "x");
}

TEST(ReadWholeFile, ReadsBytesAndReportsMissingFiles) {
    test::TemporaryFolder folder;
    // The length is given because a plain literal would end at the zero byte after "a". The last
    // byte, 0xff, is not valid UTF-8, so the read must not treat the content as text.
    const std::string binary("a\0b\xff", 4);
    test::writeTextFile(folder.path() / "data", binary);
    auto read = readWholeFile(folder.path() / "data");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, binary);
    auto missing = readWholeFile(folder.path() / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(ReadWholeFile, ReadsRegularFilesOnlyAndNoneBeyondTheLimit) {
    test::TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would never return
    const fs::path endless = folder.path() / "endless.json";
    // A device reports no useful size, so the size limit alone would not stop this read. The link
    // is followed to judge the type, but the error names the link.
    fs::create_symlink("/dev/zero", endless);
    const fs::path huge = folder.path() / "huge.json";
    test::writeTextFile(huge, "");
    // One byte over, so a limit that is off by one would show.
    fs::resize_file(huge, maximumReadSize + 1);  // sparse: takes no disk space
    fs::create_directories(folder.path() / "folder.json");

    struct Case {
        fs::path path;
        int code;
        std::string description;
    };
    // The messages hold the file name without its folder, so they can be compared whole although
    // the temporary folder changes.
    const Case cases[] = {
        {fifo, EINVAL, "无法读取“fifo.json”：不是普通文件。"},
        {endless, EINVAL, "无法读取“endless.json”：不是普通文件。"},
        {huge, EFBIG, "无法读取“huge.json”：文件过大（超过 64 MB）。"},
        {folder.path() / "folder.json", EISDIR, "无法读取“folder.json”：目标是一个文件夹。"},
    };
    for (const Case& c : cases) {
        const auto read = readWholeFile(c.path);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.error().code, c.code) << c.path;
        EXPECT_EQ(read.error().description, c.description);
    }
    fs::resize_file(huge, 3);
    // The same file at three bytes reads normally, which shows that its size was the reason for
    // the refusal. The bytes of a sparse file read as zeros.
    EXPECT_EQ(readWholeFile(huge).value(), std::string(3, '\0'));
}

TEST(KeepUnreadableCopy, CopiesBesideTheOriginalWithTheTimestampInItsName) {
    test::TemporaryFolder folder;
    test::writeTextFile(folder.path() / "shortcuts.json", "[{broken");
    // The caller supplies the timestamp, which goes between stem and extension: "shortcuts",
    // ".unreadable-20261216-221000", ".json". The extension stays last and the result is the path
    // of the copy.
    auto copy = keepUnreadableCopy(folder.path() / "shortcuts.json", "20261216-221000");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filename(), "shortcuts.unreadable-20261216-221000.json");
    EXPECT_EQ(test::readTextFile(*copy), "[{broken");
    // It is a copy and not a move: the broken original stays in place.
    EXPECT_EQ(test::readTextFile(folder.path() / "shortcuts.json"), "[{broken");
}

}  // namespace
}  // namespace nuvek
