/*
 * Drives the window switcher's overlay by writing states into the model and reading back the
 * widgets of a shown panel. The fixture owns one panel for the tests that publish states, while
 * the icon tests also build their own items or a second window around a chosen icon source. Each
 * published state must be flushed before the widgets are read. The title rule is tested as a plain
 * function, without widgets.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "app/ClassicTabSwitcherPanelWindow.h"
#include "launcher/views/ApplicationIconSource.h"
#include "support/ui/UiFixture.h"
#include "switcher/ClassicTabSwitcherTileTitle.h"
#include "switcher/views/ApplicationSwitcherIconSource.h"
#include "switcher/views/ClassicTabSwitcherAppItem.h"
#include "switcher/views/ClassicTabSwitcherHUDView.h"
#include "switcher/views/SwitcherIconSource.h"

namespace nuvek::test {
namespace {

// The index runs through id, name, bundle identifier and window title, so an assertion can tell
// from the text which tile it sees: tile 2 is titled "Window 2". Without a path the tile has no
// bundle to take an icon from.
ClassicTabSwitcherAppSnapshot tile(int i, std::optional<std::string> path = std::nullopt) {
    ClassicTabSwitcherAppSnapshot app;
    app.id = "id" + std::to_string(i);
    app.name = "App " + std::to_string(i);
    app.bundleIdentifier = "com.example." + std::to_string(i);
    app.path = std::move(path);
    app.windowTitle = "Window " + std::to_string(i);
    return app;
}

// `selected` is not checked against `count`, which lets a test publish an index outside the list.
ClassicTabSwitcherHUDState session(int count, std::int64_t selected) {
    ClassicTabSwitcherHUDState state;
    state.isVisible = true;
    for (int i = 0; i < count; ++i) state.apps.push_back(tile(i));
    state.selectedIndex = selected;
    return state;
}

class SwitcherOverlayTest : public UiFixture {
  protected:
    void SetUp() override {
        model_ = &makeModel();
        panel = std::make_unique<ClassicTabSwitcherPanelWindow>(*model_);
        panel->show();
        view = panel->hudView();
    }
    // Replaces the whole state, so nothing set by an earlier call carries over. Callers read the
    // widgets right after it returns and depend on the flush here.
    void showState(const ClassicTabSwitcherHUDState& state) {
        model_->classicTabSwitcherHUDState = state;
        flush();
    }
    // Returns every highlighted index rather than the first, so comparing with {1} also proves
    // that no second tile is highlighted.
    std::vector<int> selectedTiles() const {
        std::vector<int> selected;
        for (std::size_t i = 0; i < view->tiles().size(); ++i) {
            if (view->tiles()[i]->isSelected()) selected.push_back(static_cast<int>(i));
        }
        return selected;
    }
    AppModel* model_ = nullptr;
    std::unique_ptr<ClassicTabSwitcherPanelWindow> panel;
    // Obtained from `panel` and usable only as long as that lives.
    ClassicTabSwitcherHUDView* view = nullptr;
};

TEST_F(SwitcherOverlayTest, HeaderCountsWindowsAndContentIsTheMessageOrTheGrid) {
    // Checked before any state is published: the header already has a text for having no windows
    // to count.
    EXPECT_EQ(view->countLabel()->text(), "正在准备窗口");
    ClassicTabSwitcherHUDState message;
    message.isVisible = true;
    message.message = "正在准备窗口";
    showState(message);
    EXPECT_FALSE(view->messageLabel()->isHidden());
    EXPECT_TRUE(view->grid()->isHidden());
    EXPECT_EQ(view->messageLabel()->text(), "正在准备窗口");

    // Going from a message to tiles must swap the two content widgets, not show both.
    showState(session(3, 1));
    EXPECT_EQ(view->countLabel()->text(), "3 个窗口");
    EXPECT_TRUE(view->messageLabel()->isHidden());
    EXPECT_FALSE(view->grid()->isHidden());
    ASSERT_EQ(view->tiles().size(), 3u);
    EXPECT_EQ(selectedTiles(), std::vector<int>{1});
    EXPECT_EQ(view->tiles()[2]->titleLabel()->property("fullTitle").toString(), "Window 2");
}

TEST_F(SwitcherOverlayTest, TilesAreUpdatedInPlaceWhileTheirNumberHolds) {
    showState(session(5, 0));
    // A copy of the pointers, so equality further down means the very same item objects, not just
    // equal contents.
    const auto before = view->tiles();
    showState(session(5, 3));
    EXPECT_EQ(view->tiles(), before);
    EXPECT_EQ(selectedTiles(), std::vector<int>{3});
    showState(session(5, 9));  // outside the list: nothing highlighted
    EXPECT_TRUE(selectedTiles().empty());
    showState(session(6, 0));
    EXPECT_NE(view->tiles(), before);
}

TEST_F(SwitcherOverlayTest, ScrollIndicatorFromThirteenTilesAndTheSelectionIsScrolledToTheMiddle) {
    // Twelve tiles is the largest count without the indicator; 24 is well past it and also gives
    // the grid enough height to scroll.
    showState(session(12, 0));
    EXPECT_EQ(view->grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    showState(session(24, 0));
    EXPECT_EQ(view->grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    showState(session(24, 21));
    flush();
    QScrollBar* bar = view->grid()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QWidget* selected = view->tiles()[21];
    // The scroll offset that puts the tile's middle at the viewport's middle. A tile at y 600 with
    // height 100 in a viewport 300 high gives 600 + 50 - 150 = 500. Near either end of the list
    // the bar cannot go that far, hence the clamp below.
    const int centred =
        selected->y() + selected->height() / 2 - view->grid()->viewport()->height() / 2;
    EXPECT_EQ(view->scrollTarget(), std::clamp(centred, 0, bar->maximum()));
    EXPECT_GT(view->scrollTarget(), 0);
    // The target is known at once, but the bar's own value is compared only after this wait, which
    // leaves time for the movement to finish.
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), view->scrollTarget());
}

TEST(SwitcherTileTitleTest, GenericOrEmptyTitlesShowTheApplicationName) {
    struct Case {
        const char* title;
        const char* shown;
    };
    // Generic titles are recognised after trimming and whatever their case, but only as a whole: "
    // untitled  " gives way to "Editor", while "Untitled 2" is kept. A title that is kept is shown
    // trimmed.
    for (const Case c : {Case{"  untitled  ", "Editor"}, Case{"WINDOW", "Editor"},
                         Case{"无标题", "Editor"}, Case{"未命名窗口", "Editor"}, Case{"", "Editor"},
                         Case{"  notes.txt \n", "notes.txt"}, Case{"Untitled 2", "Untitled 2"}}) {
        ClassicTabSwitcherAppSnapshot app;
        app.name = "Editor";
        app.windowTitle = c.title;
        EXPECT_EQ(classicTabSwitcherTileTitle(app), c.shown) << c.title;
    }
}

// Answers any path with a red square and records the path, so a test can count how often a tile
// asked.
class FixedIcons final : public SwitcherIconSource {
  public:
    QPixmap iconForPath(const std::string& path, int size) override {
        asked.push_back(path);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::red);
        return pixmap;
    }
    std::vector<std::string> asked;
};

TEST_F(SwitcherOverlayTest, TileIconComesFromTheSourceByPathElseTheGenericIcon) {
    // Declared before the items that hold its address, so it is destroyed after them.
    FixedIcons icons;
    ClassicTabSwitcherAppItem withPath(&icons);
    withPath.setApp(tile(1, "/Applications/Editor.app"), true);
    EXPECT_FALSE(withPath.showsGenericIcon());
    EXPECT_EQ(icons.asked, std::vector<std::string>{"/Applications/Editor.app"});
    withPath.setApp(tile(1, "/Applications/Editor.app"), false);  // same path: not asked again
    EXPECT_EQ(icons.asked.size(), 1u);

    ClassicTabSwitcherAppItem withoutPath(&icons);
    withoutPath.setApp(tile(2), false);
    EXPECT_TRUE(withoutPath.showsGenericIcon());
    EXPECT_EQ(symbolOf(withoutPath.iconLabel()), "app");
    showState(session(2, 0));
    EXPECT_TRUE(view->tiles()[0]->showsGenericIcon());
}

// The program's tiles show the launcher's icon of the bundle; a bundle whose icon cannot be read
// shows the overlay's generic icon, as an entry without a path does.
TEST_F(SwitcherOverlayTest, TilesShowTheLaunchersBundleIconElseTheGenericIcon) {
    // The icon cache is shared by the whole process; clearing it here and at the end keeps this
    // test's icons apart from those of others.
    ApplicationIconSource::clear();
    const auto red = makeBundle(paths.applications, "Red.app",
                                {{"CFBundleIdentifier", std::string("com.example.red")},
                                 {"CFBundleIconFile", std::string("AppIcon")}});
    std::filesystem::create_directories(red / "Contents" / "Resources");
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(
        QString::fromStdString((red / "Contents" / "Resources" / "AppIcon.png").string())));
    // This bundle gets no icon file, unlike the red one, and so stands for the unreadable case.
    const auto plain = makeApp(paths.applications, "Plain.app", "com.example.plain");

    ApplicationSwitcherIconSource icons;
    ClassicTabSwitcherPanelWindow window(*model_, &icons);
    window.show();
    model_->classicTabSwitcherHUDState = ClassicTabSwitcherHUDState{
        .isVisible = true,
        .apps = {tile(0, red.string()), tile(1, plain.string()), tile(2)},
        .selectedIndex = 0};
    flush();
    // The second state has three tiles as well, so these items are updated in place and can still
    // be read through this list.
    const auto& tiles = window.hudView()->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_FALSE(tiles[0]->showsGenericIcon());
    const QImage shown = tiles[0]->iconLabel()->pixmap().toImage();
    // One pixel at the centre is enough to recognise the icon and does not depend on how its edges
    // are drawn.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    EXPECT_TRUE(tiles[1]->showsGenericIcon());
    EXPECT_TRUE(tiles[2]->showsGenericIcon());

    // Read from disk once per bundle, whichever tile shows it later.
    const std::size_t reads = ApplicationIconSource::readsFromDisk();
    // The two bundles trade places. The read count must stay the same for both, so the bundle
    // without an icon is not looked up again either.
    model_->classicTabSwitcherHUDState = ClassicTabSwitcherHUDState{
        .isVisible = true,
        .apps = {tile(0, plain.string()), tile(1, red.string()), tile(2)},
        .selectedIndex = 1};
    flush();
    EXPECT_TRUE(tiles[0]->showsGenericIcon());
    EXPECT_FALSE(tiles[1]->showsGenericIcon());
    EXPECT_EQ(ApplicationIconSource::readsFromDisk(), reads);
    ApplicationIconSource::clear();
}

}  // namespace
}  // namespace nuvek::test
