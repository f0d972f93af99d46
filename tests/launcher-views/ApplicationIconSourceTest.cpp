/*
 * These tests check how an application's path is turned into a 96 by 96 icon, and how often the
 * disk is read on the way. They write real bundles and desktop entries under the fixture's
 * folders, ask for icons by path, and compare pixels, addresses and the read counter. A blocking
 * call returns the icon at once, while a second call returns null until the icon has come in
 * through the event loop, and both hand out the same cached image. The cache is shared by the
 * whole process, so each test starts and ends by clearing it. An icon that can't be found ends as
 * the generic one.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <memory>

#include "launcher/views/ApplicationIconSource.h"
#include "support/ui/UiFixture.h"

namespace nuvek::test {
namespace {

class IconSource : public UiFixture {
  protected:
    // The source is used through static calls, so icons cached by one test would still be there
    // for the next. Clearing on both sides keeps the read counts of a test its own.
    void SetUp() override { ApplicationIconSource::clear(); }
    void TearDown() override { ApplicationIconSource::clear(); }

    // A bundle whose Info.plist names a PNG icon of one colour.
    std::string bundleWithIcon(const std::string& name, const QColor& colour) {
        // The plist names the icon as AppIcon, without an extension, while the file written below
        // is AppIcon.png, so the lookup has to find the extension itself.
        const auto bundle = makeBundle(paths.applications, name + ".app",
                                       {{"CFBundleIdentifier", "com.example." + name},
                                        {"CFBundleIconFile", std::string("AppIcon")}});
        // QImage::save does not create folders, so Resources has to exist before the icon is
        // written.
        std::filesystem::create_directories(bundle / "Contents" / "Resources");
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(colour);
        // An ASSERT can't be used here, because it returns from the function without a value and
        // this one returns a string.
        EXPECT_TRUE(icon.save(
            QString::fromStdString((bundle / "Contents" / "Resources" / "AppIcon.png").string())));
        return bundle.string();
    }
};

TEST_F(IconSource, ReadsTheBundlesIconOnceAndFallsBackToTheGenericOne) {
    const std::string red = bundleWithIcon("Red", Qt::red);
    // Held by reference, so that its address can be compared with that of the next answer.
    const QImage& icon = ApplicationIconSource::icon(red);
    // The file is 64 by 64, so this size shows the icon was scaled on its way in.
    ASSERT_EQ(icon.size(), QSize(96, 96));
    EXPECT_EQ(icon.pixelColor(48, 48), QColor(Qt::red));

    // Cached by path: asked again, nothing is read.
    const std::size_t reads = ApplicationIconSource::readsFromDisk();
    // Comparing addresses, not pixels, proves that the second call returns the cached image itself
    // and not an equal copy.
    EXPECT_EQ(&ApplicationIconSource::icon(red), &icon);
    EXPECT_EQ(ApplicationIconSource::readsFromDisk(), reads);

    // No icon file, an unreadable one, no bundle at all: the generic icon.
    const auto plain = makeApp(paths.applications, "Plain.app", "com.example.plain");
    const auto broken = makeBundle(paths.applications, "Broken.app",
                                   {{"CFBundleIconFile", std::string("Missing.icns")}});
    // Images are compared by content here, so an answer may be a separate object as long as it
    // looks like the generic icon. Missing.icns is named in the plist but is not written to disk
    // by this test.
    for (const std::filesystem::path& path : {plain, broken, paths.applications / "Nowhere.app"}) {
        EXPECT_EQ(ApplicationIconSource::icon(path.string()), ApplicationIconSource::generic())
            << path;
    }
}

// A view waiting for an icon counts its paintings.
class PaintCounter final : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Typing must not wait for the disk: a bundle's icon arrives later, read once however often it
// is asked for, and repaints the views still there.
TEST_F(IconSource, ABundlesIconIsReadElsewhereOnceAndRepaintsTheViewsWaitingForIt) {
    const std::string red = bundleWithIcon("Red", Qt::red);
    const std::string plain =
        makeApp(paths.applications, "Plain.app", "com.example.plain").string();
    // Shown and flushed before the baseline is taken, so the paintings caused by coming on screen
    // don't count as the repaint expected at the end.
    PaintCounter waiting;
    waiting.show();
    flush();
    const int paintsBefore = waiting.paints;
    // Held by pointer so it can be destroyed while its icon is still on the way.
    auto gone = std::make_unique<PaintCounter>();
    const std::size_t reads = ApplicationIconSource::readsFromDisk();

    // The first request returns null and starts the reading. The second one for the same path
    // comes before the icon is in, and must join that reading rather than start another.
    EXPECT_EQ(ApplicationIconSource::available(red, &waiting), nullptr);
    EXPECT_EQ(ApplicationIconSource::available(red, gone.get()), nullptr);
    // No view is given, so the icon is fetched with nothing to repaint.
    EXPECT_EQ(ApplicationIconSource::available(plain, nullptr), nullptr);
    gone.reset();  // a view that leaves before its icon is in is not touched
    QElapsedTimer waited;
    waited.start();
    // Results arrive through the event loop, so it has to be turned while waiting. Each pass asks
    // for the icons again, which also tests that repeated requests cause no further reads. After
    // ten seconds the loop gives up, and the null check on the red icon below reports it if that
    // one did not arrive.
    while ((!ApplicationIconSource::available(red, nullptr) ||
            !ApplicationIconSource::available(plain, nullptr)) &&
           waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // A repaint request is carried out by a later event, so the pending ones are delivered before
    // the paintings are compared.
    flush();

    const QImage* icon = ApplicationIconSource::available(red, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixelColor(48, 48), QColor(Qt::red));
    // The blocking call finds what the background reading stored: both share one cache.
    EXPECT_EQ(&ApplicationIconSource::icon(red), icon);
    // A bundle without an icon also gets a finished answer. It is a non-null pointer to an image
    // equal to the generic one, so callers don't wait for it forever.
    EXPECT_EQ(*ApplicationIconSource::available(plain, nullptr), ApplicationIconSource::generic());
    // One read for the red bundle and one for the plain one, although red was asked for twice
    // before the loop and again on every pass.
    EXPECT_EQ(ApplicationIconSource::readsFromDisk(), reads + 2);
    // More than before, not exactly one more, because the window system may ask for extra
    // paintings.
    EXPECT_GT(waiting.paints, paintsBefore);
}

// A desktop entry's Icon: an image file named by its path, else a name in the icon theme.
TEST_F(IconSource, ReadsADesktopEntrysIconFromItsFileOrTheIconTheme) {
    const auto share = paths.home / "share";
    // Creates the parent folders first, since saving an image does not, and writes a square of one
    // colour.
    const auto save = [](const std::filesystem::path& file, const QColor& colour) {
        std::filesystem::create_directories(file.parent_path());
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(colour);
        EXPECT_TRUE(icon.save(QString::fromStdString(file.string())));
    };
    save(share / "blue.png", Qt::blue);
    save(share / "icons" / "nuvektest" / "48x48" / "apps" / "nuvek-green.png", Qt::green);
    // Qt needs this index to recognise the folder as a theme, and it searches just the directories
    // listed in it. The section name must match the folder in which the green icon was saved.
    writeTextFile(share / "icons" / "nuvektest" / "index.theme",
                  "[Icon Theme]\nName=nuvektest\nDirectories=48x48/apps\n\n"
                  "[48x48/apps]\nSize=48\nType=Fixed\n");
    // Theme paths and name are global to the application, so the old values are kept and put back
    // at the end. Otherwise later tests would look for icons in this test's folder.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString((share / "icons").string())});
    QIcon::setThemeName(QStringLiteral("nuvektest"));

    // Writes a desktop entry with the given Icon value and returns its path, which is what the
    // icon source takes.
    const auto entry = [&](const std::string& name, const std::string& icon) {
        const auto file = share / "applications" / (name + ".desktop");
        writeTextFile(file, "[Desktop Entry]\nType=Application\nName=" + name +
                                "\nExec=true\nIcon=" + icon + "\n");
        return file.string();
    };
    // The file is 48 by 48, whose last pixel is at 47, so a valid colour at 48, 48 also shows that
    // the icon was scaled up.
    EXPECT_EQ(ApplicationIconSource::icon(entry("file", (share / "blue.png").string()))
                  .pixelColor(48, 48),
              QColor(Qt::blue));
    EXPECT_EQ(ApplicationIconSource::icon(entry("themed", "nuvek-green")).pixelColor(48, 48),
              QColor(Qt::green));
    // A name the theme lacks, an empty Icon value and an entry that does not exist all end at the
    // generic icon.
    for (const auto& path : {entry("unknown", "nuvek-no-such-icon"), entry("none", ""),
                             (share / "applications" / "missing.desktop").string()}) {
        EXPECT_EQ(ApplicationIconSource::icon(path), ApplicationIconSource::generic()) << path;
    }
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
}

}  // namespace
}  // namespace nuvek::test
