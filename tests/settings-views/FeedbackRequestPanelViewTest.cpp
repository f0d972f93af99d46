/*
 * Tests the feedback form's rules for pasting, numbering, removing and saving, with a simulated
 * pasteboard and opener but real files in a temporary folder. The fixture keeps copied image
 * objects apart from the pasteboard's other types, and its copy helpers replace both together so
 * that nothing from an earlier copy lingers. Tests copy something, paste it into a lazily created
 * form, and read back the attachments, status line and icon. Saving goes through a
 * FeedbackPackageWriter, so the report can be compared with the file on disk.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimImageHandle.h"
#include "settings/FeedbackPackageWriter.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "support/ui/UiFixture.h"
#include "ui/ClampedLabel.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<const ImageHandle> simImage(int width = 8, int height = 6) {
    return std::make_shared<SimImageHandle>(SimImageHandle::sized(width, height));
}

class FeedbackFormTest : public UiFixture {
  protected:
    FeedbackServices services() {
        // The callback reads copiedImages at each paste, so the form sees what was copied after it
        // was built.
        return {pasteboard, [this] { return copiedImages; }, opener, uuids,
                std::make_shared<FeedbackPackageWriter>(
                    time.clock, paths,
                    PlistValue::Dictionary{{"CFBundleShortVersionString", "1.4.2"},
                                           {"CFBundleVersion", "142"}})};
    }
    // What the user copies: image objects beside other types (addresses, text).
    void copy(std::vector<std::shared_ptr<const ImageHandle>> images,
              std::map<std::string, std::string, std::less<>> items = {}) {
        copiedImages = std::move(images);
        pasteboard->userCopiesItems(std::move(items));
    }
    void copyText(const std::string& text) {
        // Images take precedence over text, so ones left from an earlier copy would hide this text
        // from the next paste.
        copiedImages.clear();
        pasteboard->userCopies(text);
    }
    // The header choice counts just on the first call; later calls return the existing form
    // whatever they pass. The form is shown because isVisible is false for children of a hidden
    // window.
    FeedbackRequestPanelView& form(bool showsHeader = false) {
        if (!form_) {
            form_ = std::make_unique<FeedbackRequestPanelView>(services(), showsHeader);
            form_->resize(760, 700);
            form_->show();
            flush();
        }
        return *form_;
    }
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (const auto& attachment : form().attachments()) result.push_back(attachment.name);
        return result;
    }
    // A real image file in the temporary folder, and its address.
    std::string imageFile(const std::string& name, const QImage& image) {
        const fs::path path = folder.path() / "copied" / name;
        fs::create_directories(path.parent_path());
        // An ASSERT would not compile here, as it returns without a value and this function
        // returns a string.
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
        return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
    }
    // The content is plain text whatever the name says, which lets a test offer a .png that cannot
    // be read as an image.
    std::string textFile(const std::string& name) {
        const fs::path path = folder.path() / "copied" / name;
        writeTextFile(path, "不是图片");
        return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
    }
    static std::map<std::string, std::string, std::less<>> uriList(
        const std::vector<std::string>& urls) {
        std::string list;
        // Entries in text/uri-list end with a carriage return and a line feed, the last one
        // included.
        for (const auto& url : urls) list += url + "\r\n";
        return {{"text/uri-list", list}};
    }
    QString iconName() { return form().statusIcon()->name(); }

    std::vector<std::shared_ptr<const ImageHandle>> copiedImages;
    // Declared after the images its callback reads, so the form is destroyed before them.
    std::unique_ptr<FeedbackRequestPanelView> form_;
};

TEST_F(FeedbackFormTest, ImagesComeBeforeTextAndTheTextIsLeftAlone) {
    copy({simImage()}, {{std::string(SimPasteboard::plainTextType), "说明文字"}});
    form().pasteFromClipboard();
    EXPECT_EQ(names(), std::vector<std::string>{"clipboard-1.png"});
    // The copied text is not added as a second helping: a paste that finds an image stops there.
    EXPECT_TRUE(form().detail().isEmpty());
    EXPECT_EQ(form().statusText(), "已粘贴 1 张截图。");
    EXPECT_EQ(form().attachmentCountLabel()->text(), "1");
    EXPECT_FALSE(form().hintRow()->isVisible());
    EXPECT_TRUE(form().thumbnailStrip()->isVisible());
}

TEST_F(FeedbackFormTest, ImageFilesFollowImageObjectsAndOtherAddressesAreSkipped) {
    const std::string shot = imageFile("窗口截图.png", QImage(20, 10, QImage::Format_ARGB32));
    const std::string notes = textFile("notes.png");            // named like an image, holds none
    const std::string web = "https://example.com/picture.png";  // never fetched
    copy({simImage()}, uriList({notes, shot, web}));
    form().pasteFromClipboard();
    // Of the three addresses only the middle one is a readable local image. The image object comes
    // first although it was not in the list.
    EXPECT_EQ(names(), (std::vector<std::string>{"clipboard-1.png", "窗口截图.png"}));
    EXPECT_EQ(form().statusText(), "已粘贴 2 张截图。");

    // Nothing usable among the addresses and no text: the form is unchanged.
    copy({}, uriList({notes, web}));
    form().pasteFromClipboard();
    // The two attachments from before are still held, so a paste that finds nothing neither adds
    // nor clears.
    EXPECT_EQ(names().size(), 2u);
    EXPECT_EQ(form().statusText(), "剪贴板里没有可用的图片或文字。");
}

TEST_F(FeedbackFormTest, TextIsPastedAsCopiedThenAppendedAfterAnEmptyLine) {
    copyText("  第一段 \n");
    form().pasteFromClipboard();
    EXPECT_EQ(form().detail(), "  第一段 \n");
    EXPECT_EQ(form().statusText(), "已把剪贴板文字加入内容。");
    copyText("第二段");
    form().pasteFromClipboard();
    // The separator is two newlines, and the first text's own trailing newline is kept, which
    // makes three. Nothing is trimmed at the joint.
    EXPECT_EQ(form().detail(), "  第一段 \n\n\n第二段");

    // Blank text is nothing usable.
    copyText(" \n\t　\n");
    // The copied text includes an ideographic space, which counts as blank just like the ASCII
    // ones.
    form().pasteFromClipboard();
    EXPECT_EQ(form().detail(), "  第一段 \n\n\n第二段");
    EXPECT_EQ(form().statusText(), "剪贴板里没有可用的图片或文字。");
    EXPECT_EQ(iconName(), "info.circle");
}

TEST_F(FeedbackFormTest, NumbersCountHeldAttachmentsAndRemovingTheLastBringsTheHintBack) {
    copy({simImage()});
    form().pasteFromClipboard();
    copy({simImage(), simImage()});
    form().pasteFromClipboard();
    // The number continues from the attachments held, not from 1 with each paste: one is held, so
    // the next two become 2 and 3.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"clipboard-1.png", "clipboard-2.png", "clipboard-3.png"}));
    EXPECT_EQ(form().statusText(), "已粘贴 2 张截图。");
    ASSERT_EQ(form().removeButtons().size(), 3u);

    // Removing keeps the status line; the next name may repeat one still held.
    QTest::mouseClick(form().removeButtons()[0], Qt::LeftButton);
    EXPECT_EQ(names(), (std::vector<std::string>{"clipboard-2.png", "clipboard-3.png"}));
    EXPECT_EQ(form().statusText(), "已粘贴 2 张截图。");
    copy({simImage()});
    form().pasteFromClipboard();
    // Two are held after the removal, so the new one is number 3 and shares its name with an
    // existing attachment. Names are therefore not unique, which is why removal works by id.
    EXPECT_EQ(names().back(), "clipboard-3.png");

    // The buttons are fetched again on each pass, because a click changes the list and an earlier
    // copy could hold a button that is gone.
    while (!form().removeButtons().empty()) {
        QTest::mouseClick(form().removeButtons().back(), Qt::LeftButton);
    }
    EXPECT_TRUE(form().attachments().empty());
    EXPECT_TRUE(form().hintRow()->isVisible());
    EXPECT_FALSE(form().thumbnailStrip()->isVisible());
    EXPECT_EQ(form().attachmentCountLabel()->text(), "0");
    // This is the message of the last paste; emptying the form does not touch it.
    EXPECT_EQ(form().statusText(), "已粘贴 1 张截图。");
}

TEST_F(FeedbackFormTest, AnEmptySaveCopiesTheReportAndShowsItInTheFileViewer) {
    // Creates the form first, so the hint and the neutral icon are checked before the save changes
    // them.
    form();
    EXPECT_EQ(form().statusText(), FeedbackRequestPanelView::hintText);
    EXPECT_EQ(iconName(), "info.circle");
    form().copyAndSaveFeedback();
    ASSERT_TRUE(form().lastSavedURL());
    const fs::path report = *form().lastSavedURL();
    EXPECT_EQ(report.filename(), "feedback.md");
    const std::string text = readTextFile(report);
    EXPECT_NE(text.find("- 联系方式：（未填写）\n"), std::string::npos);
    // Empty fields are written out as （未填写）, meaning not filled in, so an empty form still gives a
    // complete report.
    EXPECT_TRUE(text.ends_with("## 内容\n\n（未填写）\n"));
    // The clipboard gets exactly the text of the saved file, and the viewer is pointed at the
    // report itself rather than its folder.
    EXPECT_EQ(pasteboard->string(), text);
    EXPECT_EQ(opener->revealed(), std::vector<std::vector<fs::path>>{{report}});
    EXPECT_EQ(form().statusText(),
              QString::fromStdString("已复制并保存反馈包：" + report.parent_path().string()));
    EXPECT_EQ(iconName(), "checkmark.circle.fill");
    EXPECT_EQ(form().statusIcon()->color(), Theme::teal());

    // The form keeps its content; a second save is a second package with the same text.
    form().copyAndSaveFeedback();
    // The test does not advance the clock between the two saves, yet the second must get a path of
    // its own and leave the first package alone.
    EXPECT_NE(*form().lastSavedURL(), report);
    EXPECT_EQ(pasteboard->string(), text);
}

// The icon records whether a save has ever succeeded, not how the latest action went. A failure
// before the first success leaves the info icon; afterwards the check mark outlasts both a paste
// and a failed save.
TEST_F(FeedbackFormTest, TheCheckMarkStaysAfterTheFirstSaveOnly) {
    copy({std::make_shared<SimImageHandle>(SimImageHandle::failing(3, 3))});
    form().pasteFromClipboard();
    // Taken after the paste, so an equal count later proves that the failed save copied nothing.
    const auto before = pasteboard->changeCount();
    form().copyAndSaveFeedback();
    EXPECT_EQ(form().statusText(), "保存反馈包失败：图片无法保存：clipboard-1.png");
    EXPECT_EQ(iconName(), "info.circle");
    EXPECT_EQ(pasteboard->changeCount(), before);
    EXPECT_FALSE(form().lastSavedURL());
    // The content survives a failed save, so the user can remove the image named in the message
    // and try again.
    EXPECT_EQ(form().attachments().size(), 1u);

    form().removeAttachment(form().attachments()[0].id);
    form().contactField()->setText("微信 nuvek");
    form().copyAndSaveFeedback();
    ASSERT_TRUE(form().lastSavedURL());
    copyText("后来的文字");
    form().pasteFromClipboard();
    EXPECT_EQ(form().statusText(), "已把剪贴板文字加入内容。");
    EXPECT_EQ(iconName(), "checkmark.circle.fill");
    copy({std::make_shared<SimImageHandle>(SimImageHandle::failing(3, 3))});
    form().pasteFromClipboard();
    form().copyAndSaveFeedback();
    EXPECT_TRUE(form().statusText().startsWith("保存反馈包失败："));
    EXPECT_EQ(iconName(), "checkmark.circle.fill");
}

TEST_F(FeedbackFormTest, WithoutAHeaderTheCardComesFirstAndTheEditorHasTheFocus) {
    FeedbackRequestPanelView plain(services(), false);
    FeedbackRequestPanelView headed(services(), true);
    EXPECT_EQ(plain.header(), nullptr);
    ASSERT_NE(headed.header(), nullptr);
    EXPECT_EQ(plain.layout()->contentsMargins().top(), 0);
    EXPECT_EQ(headed.layout()->contentsMargins().top(), 4);
    // A widget can hold the keyboard focus only while its window is active, so the form is
    // activated before the check.
    ASSERT_TRUE(activate(plain));
    EXPECT_TRUE(plain.detailEditor()->hasFocus());

    plain.openFeedbackWebsite();
    EXPECT_EQ(opener->openedURLs(),
              std::vector<std::string>{"https://nuvek.vorn.cn/mac/feedback.html"});
    // Opening the website is not reported in the status line, which still shows the hint.
    EXPECT_EQ(plain.statusText(), FeedbackRequestPanelView::hintText);
}

}  // namespace
}  // namespace nuvek::test
