/*
 * Takes the feedback form through the application's actual Qt clipboard instead of a fake one. A
 * bitmap and a file address are copied together, pasted, saved as a package and read back, and the
 * pixels must survive the whole trip. Afterwards the clipboard must hold the report text in place
 * of the images.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <memory>

#include "platform/qt/QtPasteboard.h"
#include "settings/FeedbackPackageWriter.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "support/ui/UiFixture.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// A small image whose every pixel differs, so that a changed pixel shows.
QImage pattern(int width, int height, int seed) {
    // Red depends on x and green on y, and neither repeats at these sizes, so no two pixels match.
    // With seed 5, pixel (2, 1) is (79, 58, 7). Alpha stays at 255, so transparency cannot alter
    // the colours.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(
                x, y,
                qRgba((x * 37 + seed) % 256, (y * 53 + seed) % 256, (x * y + seed) % 256, 255));
        }
    }
    return image;
}

class FeedbackClipboardTest : public UiFixture {};

TEST_F(FeedbackClipboardTest, AnImageAndAnImageFileOnTheRealClipboardAreSavedPixelForPixel) {
    // Different sizes and seeds make a swap of the two images fail the comparison as well.
    const QImage pasted = pattern(13, 7, 5);
    const QImage file = pattern(9, 11, 91);
    const fs::path filePath = folder.path() / "copied" / "截图 2.png";
    fs::create_directories(filePath.parent_path());
    ASSERT_TRUE(file.save(QString::fromStdString(filePath.string()), "PNG"));

    auto data = std::make_unique<QMimeData>();
    data->setImageData(pasted);
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(filePath.string()))});
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());

    auto clipboard = std::make_shared<QtPasteboard>();
    FeedbackRequestPanelView form(
        {clipboard, [clipboard] { return clipboard->images(); }, opener, uuids,
         std::make_shared<FeedbackPackageWriter>(time.clock, paths, PlistValue::Dictionary{})},
        false);
    form.pasteFromClipboard();
    ASSERT_EQ(form.attachments().size(), 2u);
    // The bitmap comes first and gets a generated name, while the file keeps its own, including
    // the space and the Chinese characters.
    EXPECT_EQ(form.attachments()[0].name, "clipboard-1.png");
    EXPECT_EQ(form.attachments()[1].name, "截图 2.png");

    form.copyAndSaveFeedback();
    ASSERT_TRUE(form.lastSavedURL());
    const fs::path package = form.lastSavedURL()->parent_path();
    // Inside the package, files are numbered by attachment order and do not use the attachment
    // names.
    const QImage first(QString::fromStdString((package / "image-01.png").string()), "PNG");
    const QImage second(QString::fromStdString((package / "image-02.png").string()), "PNG");
    // The PNG reader picks its own pixel format, and QImage treats different formats as unequal,
    // so both are converted before comparing.
    EXPECT_EQ(first.convertToFormat(QImage::Format_ARGB32), pasted);
    EXPECT_EQ(second.convertToFormat(QImage::Format_ARGB32), file);
    // The report replaced the images on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              readTextFile(*form.lastSavedURL()));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

}  // namespace
}  // namespace nuvek::test
