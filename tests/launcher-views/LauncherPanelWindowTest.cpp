/*
 * Drives the panel window as a user would, from activation through typing, Return and Escape to
 * the close button. Keys sent to the search field change the model's query, while the two
 * callbacks given to the window record which apps were opened and how often closing was asked for.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/LauncherPanelWindow.h"
#include "launcher/views/LauncherOverlayView.h"
#include "launcher/views/LauncherSearchBox.h"
#include "support/launcher-views/LauncherViewFixture.h"

namespace nuvek::test {
namespace {

class PanelWindow : public LauncherViewFixture {};

TEST_F(PanelWindow, HostsTheLauncherWithTheShellsCallbacks) {
    AppModel& m = modelWithInstalled(3);
    int closes = 0;
    std::vector<std::string> opened;
    LauncherPanelWindow window(
        m, {[&] { ++closes; }, [&](const LauncherApp& app) { opened.push_back(app.id); }});
    ASSERT_NE(window.content(), nullptr);
    EXPECT_EQ(window.windowTitle(), "云杉启动器");
    EXPECT_EQ(window.content()->size(), QSize(720, 520));
    ASSERT_TRUE(activate(window));
    time.advance(0.06);
    QLineEdit* field = window.content()->searchBox()->field();
    EXPECT_TRUE(field->hasFocus());

    QTest::keyClicks(field, "app");
    EXPECT_EQ(*m.launcherQuery, "app");
    QTest::keyClick(field, Qt::Key_Return);
    // The list is read after typing, so its front is the first match for "app", and Return must
    // open it exactly once.
    EXPECT_EQ(opened, (std::vector<std::string>{m.filteredLauncherApps().front().id}));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);

    // The close button only hides the window.
    window.close();
    EXPECT_TRUE(window.isHidden());
}

}  // namespace
}  // namespace nuvek::test
