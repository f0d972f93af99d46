#include <gtest/gtest.h>

#include <QImage>

#include "launcher/views/ApplicationIconSource.h"
#include "support/ui/UiFixture.h"

namespace nuvek::test {
namespace {

class IconSource : public UiFixture {
  protected:
    void SetUp() override { ApplicationIconSource::clear(); }
    void TearDown() override { ApplicationIconSource::clear(); }

    // A bundle whose Info.plist names a PNG icon of one colour.
    std::string bundleWithIcon(const std::string& name, const QColor& colour) {
        const auto bundle = makeBundle(paths.applications, name + ".app",
                                       {{"CFBundleIdentifier", "com.example." + name},
                                        {"CFBundleIconFile", std::string("AppIcon")}});
        std::filesystem::create_directories(bundle / "Contents" / "Resources");
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(colour);
        EXPECT_TRUE(icon.save(
            QString::fromStdString((bundle / "Contents" / "Resources" / "AppIcon.png").string())));
        return bundle.string();
    }
};

TEST_F(IconSource, ReadsTheBundlesIconOnceAndFallsBackToTheGenericOne) {
    const std::string red = bundleWithIcon("Red", Qt::red);
    const QImage& icon = ApplicationIconSource::icon(red);
    ASSERT_EQ(icon.size(), QSize(96, 96));
    EXPECT_EQ(icon.pixelColor(48, 48), QColor(Qt::red));

    // Cached by path: asked again, nothing is read.
    const std::size_t reads = ApplicationIconSource::readsFromDisk();
    EXPECT_EQ(&ApplicationIconSource::icon(red), &icon);
    EXPECT_EQ(ApplicationIconSource::readsFromDisk(), reads);

    // No icon file, an unreadable one, no bundle at all: the generic icon.
    const auto plain = makeApp(paths.applications, "Plain.app", "com.example.plain");
    const auto broken = makeBundle(paths.applications, "Broken.app",
                                   {{"CFBundleIconFile", std::string("Missing.icns")}});
    for (const std::filesystem::path& path : {plain, broken, paths.applications / "Nowhere.app"}) {
        EXPECT_EQ(ApplicationIconSource::icon(path.string()), ApplicationIconSource::generic())
            << path;
    }
}

}  // namespace
}  // namespace nuvek::test
