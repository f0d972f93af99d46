#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/views/AppLauncherPanelView.h"
#include "launcher/views/LauncherOverlayView.h"
#include "support/launcher-views/LauncherViewFixture.h"

namespace nuvek::test {
namespace {

// Pictures for a person to look at, not checks: with NUVEK_SCREENSHOT_DIR set, the page and the
// floating launcher (rows, a calculation, a web search) are written there as PNG files.
class Screenshots : public LauncherViewFixture {
  protected:
    void SetUp() override {
        const char* target = std::getenv("NUVEK_SCREENSHOT_DIR");
        if (!target) GTEST_SKIP() << "NUVEK_SCREENSHOT_DIR is not set";
        out = target;
        LauncherApp jia = app("甲骨文", "com.example.jia", "jgw", paths.home / "Applications");
        LauncherApp yi = app("Visual Code", "com.example.code", "vc");
        LauncherApp bing = app("音乐", "com.example.music", "yy");
        AppModel& m = modelWith({jia, yi, bing}, {hotkeyFor(jia, "J"), hotkeyFor(bing, "M")});
        m.recordingItemID = "rule-" + bing.id;
    }
    void save(QWidget& view, const std::string& name) {
        view.show();
        settle();
        EXPECT_TRUE(render(view).save(QString::fromStdString((out / name).string())));
    }
    std::filesystem::path out;
};

TEST_F(Screenshots, PageAndFloatingLauncher) {
    AppLauncherPanelView page(model(), *refresh);
    page.resize(1084, 640);
    save(page, "launcher-page.png");

    LauncherOverlayView overlay(
        model(), *refresh, [] {}, [](const LauncherApp&) {});
    save(overlay, "launcher-rows.png");
    for (const auto& [query, name] : {std::pair{"12*(3+4)", "launcher-calculation.png"},
                                      std::pair{"云杉 天气", "launcher-web.png"}}) {
        model().launcherQuery = query;
        save(overlay, name);
    }
}

}  // namespace
}  // namespace nuvek::test
