/*
 * Checks how a feedback package is written to disk: the folder's name, the report's exact bytes,
 * the numbered images, and what is left behind after a failure. Each test asks writer() for a
 * writer that works in a temporary folder with a manual clock, so names and times are predictable.
 * The fixture also fixes the process's time zone, because the stamps are in local time. Results
 * are read back from disk and compared with the returned value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/ManualClock.h"
#include "platform/sim/SimImageHandle.h"
#include "settings/FeedbackPackageWriter.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// The manual clock starts at 2027-01-15 08:00:00 UTC; the tests run in China's time zone, so the
// package is stamped 270115-160000 and the report says 2027-01-15 16:00:00.
class FeedbackPackageWriterTest : public ::testing::Test {
  protected:
    // In POSIX notation the offset is what must be added to local time to get UTC, so "CST-8"
    // means eight hours ahead of it. The old value is copied into a string because setenv may
    // invalidate the pointer that getenv returned.
    FeedbackPackageWriterTest() {
        if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    // The environment belongs to the whole process, so later tests must find it as it was. A
    // variable that was not set is removed again, not set to an empty string.
    ~FeedbackPackageWriterTest() override {
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Gives a new writer on each call, all sharing the fixture's clock and folder. Nothing can be
    // remembered inside a writer object between two saves, and advancing the clock affects the
    // next one.
    FeedbackPackageWriter writer(PlistValue::Dictionary info = standardInfo()) const {
        return FeedbackPackageWriter(clock, folder.paths(), info);
    }
    static PlistValue::Dictionary standardInfo() {
        return {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "142"}};
    }
    // Braced initialisers are evaluated from left to right, so the id is built from name before
    // name is moved into the last field. Reordering the fields would break this.
    static FeedbackAttachment attachment(std::string name, SimImageHandle image) {
        return {name + "-id", std::make_shared<SimImageHandle>(std::move(image)), std::move(name)};
    }
    fs::path feedbackFolder() const {
        return folder.paths().applicationSupport / "nuvek-hotkeys" / "feedback";
    }
    // Sorted because a directory iterator returns entries in no fixed order.
    static std::vector<std::string> filesIn(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

  private:
    // Empty when TZ was not set, which is different from being set to an empty string.
    std::optional<std::string> savedZone_;
};

// Everything in the report up to the user's text, which the tests append themselves. The time is
// fixed, so it fits only reports made before the clock is advanced.
std::string header(std::string_view contact, std::string_view version, int count) {
    return "# 云杉 工坊反馈\n\n- 联系方式：" + std::string(contact) + "\n- App：云杉 工坊 " +
           std::string(version) + "\n- 时间：2027-01-15 16:00:00\n- 截图数量：" +
           std::to_string(count) + "\n\n## 内容\n\n";
}

TEST_F(FeedbackPackageWriterTest, TheReportIsWrittenByteForByte) {
    struct Case {
        const char* what;
        std::string detail;
        std::string contact;
        std::vector<FeedbackAttachment> attachments;
        std::string markdown;
    };
    const auto image = SimImageHandle::sized(4, 3);
    // The blank case also holds a full-width space, which has to be trimmed like the ASCII ones.
    // In the image links the attachment's name is only the label; the target is the numbered file,
    // so two attachments called "shot.png" do not collide.
    const std::vector<Case> cases = {
        {"no attachments",
         "启动器偶尔不弹出",
         "微信 nuvek",
         {},
         header("微信 nuvek", "1.4.2 (142)", 0) + "启动器偶尔不弹出\n"},
        {"blank texts",
         " \n\t　\n",
         "",
         {},
         header("（未填写）", "1.4.2 (142)", 0) + "（未填写）\n"},
        {"trimmed at both ends, inner blank lines kept",
         "\n\n  第一行\n\n第二行  \n\n",
         "  邮箱 a@b.cn \n",
         {},
         header("邮箱 a@b.cn", "1.4.2 (142)", 0) + "第一行\n\n第二行\n"},
        {"one attachment",
         "截图见下",
         "",
         {attachment("clipboard-1.png", image)},
         header("（未填写）", "1.4.2 (142)", 1) +
             "截图见下\n\n## 截图\n\n![clipboard-1.png](image-01.png)\n"},
        {"two attachments with the same name",
         "两张",
         "",
         {attachment("shot.png", image), attachment("shot.png", image)},
         header("（未填写）", "1.4.2 (142)", 2) +
             "两张\n\n## 截图\n\n![shot.png](image-01.png)\n\n![shot.png](image-02.png)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = writer().write(c.detail, c.contact, c.attachments);
        ASSERT_TRUE(result) << result.error().description;
        EXPECT_EQ(result->markdown, c.markdown);
        EXPECT_EQ(readTextFile(result->markdownURL), c.markdown);
        EXPECT_EQ(result->markdownURL, result->directory / "feedback.md");
        EXPECT_EQ(result->directory.parent_path(), feedbackFolder());
        std::vector<std::string> expected = {"feedback.md"};
        // Image numbers start at 1, so i is the number in the file name and not an index into
        // attachments.
        for (std::size_t i = 1; i <= c.attachments.size(); ++i) {
            expected.push_back(FeedbackPackageWriter::imageFileName(i));
            // The simulated image encodes to a short text with its size, so a 4 by 3 image must be
            // found in the file as "PNG 4x3".
            EXPECT_EQ(readTextFile(result->directory / expected.back()), "PNG 4x3");
        }
        // The whole folder is compared, so a leftover temporary file would fail the test too.
        EXPECT_EQ(filesIn(result->directory), expected);
        // The clock stands still between the cases, so the next one would otherwise find a package
        // with the same stamp.
        fs::remove_all(feedbackFolder());
    }
}

TEST_F(FeedbackPackageWriterTest, MissingOrNonTextVersionsReadAsHyphens) {
    // Each version key falls back on its own: a missing one and one holding the number 2 instead
    // of text both become "-", while the other keeps its value.
    const std::pair<PlistValue::Dictionary, const char*> cases[] = {
        {{{"CFBundleShortVersionString", "1.4.2"}}, "1.4.2 (-)"},
        {{{"CFBundleShortVersionString", 2}, {"CFBundleVersion", "142"}}, "- (142)"},
        {{}, "- (-)"},
    };
    for (const auto& [info, version] : cases) {
        // No newline after "x": markdownBody leaves the end open, and the final newline seen in
        // the written reports is added by write().
        EXPECT_EQ(writer(info).markdownBody("x", "y", 0), header("y", version, 0) + "x");
    }
}

TEST_F(FeedbackPackageWriterTest, FileNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(FeedbackPackageWriter::imageFileName(1), "image-01.png");
    // Two digits are a minimum, not a limit: 1 is padded to 01, 99 just fits, and 100 keeps its
    // three digits.
    EXPECT_EQ(FeedbackPackageWriter::imageFileName(99), "image-99.png");
    EXPECT_EQ(FeedbackPackageWriter::imageFileName(100), "image-100.png");
}

TEST_F(FeedbackPackageWriterTest, AnImageThatFailsToEncodeStopsThePackageThere) {
    // The image that fails is placed between two good ones, to show that the images before it are
    // written and the one after it is not tried.
    const auto result = writer().write("内容", "",
                                       {attachment("a.png", SimImageHandle::sized(2, 2)),
                                        attachment("坏图.png", SimImageHandle::failing(2, 2)),
                                        attachment("c.png", SimImageHandle::sized(2, 2))});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description, "图片无法保存：坏图.png");
    // The folder and the images before it stay; no report links images that are not there.
    const fs::path package = feedbackFolder() / "270115-160000";
    // Images are written before the report. Since feedback.md is missing here, a folder that has a
    // report also has the images it links to.
    EXPECT_EQ(filesIn(package), std::vector<std::string>{"image-01.png"});
}

TEST_F(FeedbackPackageWriterTest, TwoSavesInOneSecondGetTwoPackages) {
    const auto first = writer().write("第一次", "",
                                      {attachment("a.png", SimImageHandle::sized(1, 1)),
                                       attachment("b.png", SimImageHandle::sized(2, 2))});
    // 0.4 seconds later is still 16:00:00, and the third save does not move the clock at all, so
    // all three want the same folder name. The first gets it plain, the next ones get -2 and -3.
    clock->advance(0.4);
    const auto second =
        writer().write("第二次", "", {attachment("c.png", SimImageHandle::sized(3, 3))});
    const auto third = writer().write("第三次", "", {});
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->directory, feedbackFolder() / "270115-160000");
    EXPECT_EQ(second->directory, feedbackFolder() / "270115-160000-2");
    EXPECT_EQ(third->directory, feedbackFolder() / "270115-160000-3");
    // The first package is untouched by the later ones.
    EXPECT_EQ(filesIn(first->directory),
              (std::vector<std::string>{"feedback.md", "image-01.png", "image-02.png"}));
    EXPECT_NE(readTextFile(first->markdownURL).find("第一次"), std::string::npos);
    // Image numbers start again at 01 in every package, so the content is read as well, to make
    // sure this is the 3 by 3 image and not one from the first package.
    EXPECT_EQ(filesIn(second->directory),
              (std::vector<std::string>{"feedback.md", "image-01.png"}));
    EXPECT_EQ(readTextFile(second->directory / "image-01.png"), "PNG 3x3");

    // The next second starts without a suffix again.
    clock->advance(1);
    const auto later = writer().write("", "", {});
    ASSERT_TRUE(later);
    // 1.4 seconds after the start the stamp is 160001. That name is not taken yet, so no suffix is
    // needed.
    EXPECT_EQ(later->directory, feedbackFolder() / "270115-160001");
}

TEST_F(FeedbackPackageWriterTest, AFolderThatCannotBeMadeWritesNothing) {
    // A file where the feedback folder should be.
    writeTextFile(feedbackFolder(), "not a folder");
    const auto result =
        writer().write("内容", "", {attachment("a.png", SimImageHandle::sized(1, 1))});
    // The failure comes back as a result with a description, not as an exception.
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().description.empty());
    // The file in the way must still be there as a file: the writer may not delete or replace it
    // to make room for its folder.
    EXPECT_TRUE(fs::is_regular_file(feedbackFolder()));
}

}  // namespace
}  // namespace nuvek::test
