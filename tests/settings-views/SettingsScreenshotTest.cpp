/*
 * Renders the settings sheet, the About page and its request form to PNG files. The checks only
 * make sure that there was something to draw and that it was saved; how it looks is left to the
 * viewer. One model and one refresh object serve all three pictures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>

#include "platform/qt/QtImageHandle.h"
#include "settings/views/AboutPanelView.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "settings/views/SettingsSheetView.h"
#include "support/ui/UiFixture.h"
#include "ui/ModelRefresh.h"

namespace nuvek::test {
namespace {

// One picture of each page, beside the test program, for a person to look at.
class SettingsScreenshotTest : public UiFixture {
  protected:
    // mkpath() also succeeds when the folder already exists, and saving replaces a picture of the
    // same name, so the test can be run again and again.
    static void save(QWidget& widget, const QString& name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        const QImage image = render(widget);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + "/" + name, "PNG")) << name.toStdString();
    }
};

TEST_F(SettingsScreenshotTest, SettingsSheetAndAboutPages) {
    AppModel& m = makeModel();
    ModelRefresh refresh(m.objectWillChange);

    SettingsSheetView sheet(m, refresh, {});
    sheet.show();
    flush();
    save(sheet, "settings-sheet.png");

    // Captured by reference and read when the form asks for images, so filling it after the page
    // was built still works. It must outlive the page.
    std::vector<std::shared_ptr<const ImageHandle>> copied;
    AboutPanelView about(m, refresh, [&] {
        return FeedbackServices{pasteboard, [&] { return copied; }, opener, uuids, nullptr};
    });
    about.resize(1040, 760);
    about.show();
    flush();
    save(about, "about-settings.png");

    m.selectedAboutSection = std::string("需求");
    // The form is looked up only after the section change has been flushed.
    flush();
    ASSERT_NE(about.feedbackForm(), nullptr);
    // One wide and one tall image, so the picture shows how both shapes are previewed.
    QImage first(320, 200, QImage::Format_ARGB32);
    first.fill(QColor(40, 120, 220));
    QImage second(200, 300, QImage::Format_ARGB32);
    second.fill(QColor(0, 150, 120));
    copied = {std::make_shared<QtImageHandle>(first), std::make_shared<QtImageHandle>(second)};
    about.feedbackForm()->pasteFromClipboard();
    flush();
    ASSERT_EQ(about.feedbackForm()->attachments().size(), 2u);
    save(about, "about-request.png");
}

}  // namespace
}  // namespace nuvek::test
