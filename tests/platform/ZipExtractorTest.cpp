// Unpacking update packages: what a bundle needs survives, and nothing lands outside the folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/ArchiveZipExtractor.h"
#include "support/TemporaryFolder.h"
#include "support/platform/ZipFixture.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;
using Kind = SimArchiveEntry::Kind;

// Uses lstat, so a link would report its own mode and not that of its target. The mask drops the
// file type and keeps the permission bits: 0100644 becomes 0644. If the call fails, the zeroed
// struct makes the result 0.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A umask that would strip group and other bits, to show that modes come from the archive.
class StrictUmask {
  public:
    // umask() sets the mask of the whole process and returns the old one, which the destructor
    // puts back. The object therefore has to live in a named variable for as long as the mask
    // should hold.
    StrictUmask() : previous_(::umask(077)) {}
    ~StrictUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST(ZipExtractorTest, KeepsFilesFoldersLinksAndModesOfABundle) {
    TemporaryFolder folder;
    const fs::path zip = folder.path() / "update.zip";
    // The list has no entry for Contents, Contents/MacOS or Contents/Resources, so the extractor
    // must create missing parents itself. The last name starts with "./" and must still land in
    // the same bundle.
    writeZip(zip,
             {
                 {"云杉工坊.app/", Kind::folder, "", 0755},
                 {"云杉工坊.app/Contents/Info.plist", Kind::file, "<plist/>", 0644},
                 {"云杉工坊.app/Contents/MacOS/nuvek-hotkeys", Kind::file, "#!/bin/sh\n", 0755},
                 {"云杉工坊.app/Contents/Resources/只读.txt", Kind::file, "固定", 0444},
                 {"云杉工坊.app/Contents/Private/", Kind::folder, "", 0700},
                 {"云杉工坊.app/Contents/Current", Kind::symlink, "MacOS", 0},
                 {"./云杉工坊.app/Contents/Empty", Kind::file, "", 0600},
             });
    // Nothing here creates work or extract beforehand, so the extractor has to make both.
    const fs::path extract = folder.path() / "work" / "extract";
    {
        // Limited to this block so that the mask applies just to the unpacking. Under 077 a file
        // created with 0644 would end up as 0600, so the mode checks below hold only if the
        // archive's modes are set regardless of the mask.
        StrictUmask umask;
        const Status status = ArchiveZipExtractor().extract(zip, extract);
        ASSERT_TRUE(status) << status.error().description;
    }
    const fs::path app = extract / "云杉工坊.app";
    EXPECT_EQ(readTextFile(app / "Contents/Info.plist"), "<plist/>");
    EXPECT_EQ(readTextFile(app / "Contents/Resources/只读.txt"), "固定");
    EXPECT_EQ(readTextFile(app / "Contents/Empty"), "");
    EXPECT_EQ(modeOf(app), 0755u);
    EXPECT_EQ(modeOf(app / "Contents/Info.plist"), 0644u);
    EXPECT_EQ(modeOf(app / "Contents/MacOS/nuvek-hotkeys"), 0755u);
    // A read-only mode must not stop the content from being written; the text of this same file
    // was compared above.
    EXPECT_EQ(modeOf(app / "Contents/Resources/只读.txt"), 0444u);
    EXPECT_EQ(modeOf(app / "Contents/Private"), 0700u);
    EXPECT_EQ(modeOf(app / "Contents/Empty"), 0600u);
    // A hard stop, because read_symlink throws on a path that is not a link. The target must come
    // back as the stored relative text, not resolved to a full path.
    ASSERT_TRUE(fs::is_symlink(app / "Contents/Current"));
    EXPECT_EQ(fs::read_symlink(app / "Contents/Current"), "MacOS");
}

TEST(ZipExtractorTest, RefusesEntriesThatWouldLandOutsideAndDamagedArchives) {
    // One refused archive. The entries come from a function because some need the absolute path of
    // the outside folder, which exists only once the loop has made its temporary folder.
    struct Case {
        const char* what;
        // Given the folder beside the destination that must stay untouched.
        std::function<std::vector<SimArchiveEntry>(const fs::path& outside)> entries;
        std::string expected;  // a part of the description
        // Spoils the archive after it was written.
        std::function<void(const fs::path& zip)> spoil = nullptr;
    };
    const std::vector<Case> cases = {
        {"parent component",
         [](const fs::path&) {
             return std::vector<SimArchiveEntry>{{"../outside/escape.txt", Kind::file, "x"}};
         },
         "条目路径含有“..”：../outside/escape.txt。"},
        {"parent component deeper in",
         [](const fs::path&) {
             // The path begins with a legitimate folder and turns upwards later, so looking at the
             // first component alone would miss it.
             return std::vector<SimArchiveEntry>{{"a/", Kind::folder, "", 0755},
                                                 {"a/../../outside/escape.txt", Kind::file, "x"}};
         },
         "条目路径含有“..”"},
        {"absolute name",
         [](const fs::path& outside) {
             return std::vector<SimArchiveEntry>{
                 {(outside / "escape.txt").string(), Kind::file, "x"}};
         },
         "条目使用了绝对路径"},
        {"write through an absolute link",
         [](const fs::path& outside) {
             // The second name is relative and has no "..", so a check of names alone would accept
             // it. What makes it unacceptable is the link unpacked just before it, which leads to
             // the outside folder.
             return std::vector<SimArchiveEntry>{{"link", Kind::symlink, outside.string()},
                                                 {"link/escape.txt", Kind::file, "x"}};
         },
         "条目会经由符号链接写入：link/escape.txt。"},
        {"write through a relative link",
         [](const fs::path&) {
             return std::vector<SimArchiveEntry>{{"app/", Kind::folder, "", 0755},
                                                 {"app/up", Kind::symlink, "../../outside"},
                                                 {"app/up/escape.txt", Kind::file, "x"}};
         },
         "条目会经由符号链接写入"},
        {"a file over a link",
         [](const fs::path& outside) {
             // Two entries share one name. Opening note.txt for writing would follow the link and
             // replace the text of kept.txt, which the loop compares at the end.
             return std::vector<SimArchiveEntry>{
                 {"note.txt", Kind::symlink, (outside / "kept.txt").string()},
                 {"note.txt", Kind::file, "overwritten"}};
         },
         "条目会经由符号链接写入：note.txt。"},
        {"damaged data",
         [](const fs::path&) {
             return std::vector<SimArchiveEntry>{
                 {"big.txt", Kind::file, std::string(4096, 'a'), 0644}};
         },
         "压缩包已损坏",
         [](const fs::path& zip) {
             // Opening for both reading and writing does not truncate the file, so the eight bytes
             // are overwritten in place and the rest of the archive stays as written.
             std::fstream file(zip, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(60);  // inside the compressed data, after the local header
             file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
         }},
        {"not a zip at all", [](const fs::path&) { return std::vector<SimArchiveEntry>{}; },
         "更新包解压失败：",
         [](const fs::path& zip) {
             // Truncation replaces the archive just written with a web page. The expected text for
             // this case is merely the common prefix, so the more specific reason is left open.
             std::ofstream(zip, std::ios::trunc) << "<html>404 Not Found</html>";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so nothing unpacked or left over by one can influence the
        // next.
        TemporaryFolder folder;
        const fs::path outside = folder.path() / "outside";
        writeTextFile(outside / "kept.txt", "kept");
        const fs::path zip = folder.path() / "update.zip";
        writeZip(zip, c.entries(outside));
        // An empty std::function tests as false, so cases without a spoil step go on with the
        // archive as written.
        if (c.spoil) c.spoil(zip);

        const Status status =
            ArchiveZipExtractor().extract(zip, folder.path() / "work" / "extract");
        // The description exists only on failure, so the test stops here if an archive is
        // accepted; the cases after it are then not run.
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.error().description.starts_with("更新包解压失败："))
            << status.error().description;
        EXPECT_NE(status.error().description.find(c.expected), std::string::npos)
            << status.error().description;
        // A refusal alone is not enough: the outside folder must have gained no file and its
        // existing one must be unchanged.
        EXPECT_FALSE(fs::exists(outside / "escape.txt"));
        EXPECT_EQ(readTextFile(outside / "kept.txt"), "kept");
    }
}

TEST(ZipExtractorTest, AMissingArchiveFailsWithADescription) {
    TemporaryFolder folder;
    // The extractor must report the missing file through its Status, and the text goes beyond the
    // common prefix to say that reading failed.
    const Status status =
        ArchiveZipExtractor().extract(folder.path() / "none.zip", folder.path() / "extract");
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().description.starts_with("更新包解压失败：无法读取压缩包"))
        << status.error().description;
}

}  // namespace
}  // namespace nuvek::test
