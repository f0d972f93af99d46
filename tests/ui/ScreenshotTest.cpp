#include <gtest/gtest.h>

#include <QDir>

#include "UiFixture.h"
#include "ui/RootView.h"

namespace nuvek::test {
namespace {

// Not checks: the main window at its default size and the capture sheet, written to the build
// folder for a person to look at.
class Screenshot : public UiFixture {
  protected:
    static void save(const QImage& image, const QString& name) {
        const QString file = QDir::current().absoluteFilePath(name);
        ASSERT_TRUE(image.save(file));
        std::printf("screenshot: %s\n", file.toUtf8().constData());
    }
};

TEST_F(Screenshot, MainWindow) {
    AppModel& m = makeModel();
    m.load();
    m.statusMessage = std::string("后台快捷键已启用。");
    RootView root(m);
    root.resize(1120, 760);
    root.show();
    flush();
    const QImage image = render(root);
    save(image, QStringLiteral("main-window.png"));
    // Two corners at twice the size, for a closer look.
    save(image.copy(0, 0, 560, 320).scaled(1120, 640), QStringLiteral("main-window-left.png"));
    save(image.copy(560, 0, 560, 320).scaled(1120, 640), QStringLiteral("main-window-right.png"));
}

TEST_F(Screenshot, PausedWithoutPermissionAndTheCaptureSheet) {
    AppModel& m = makeModel();
    m.load();
    m.isPaused = true;
    m.advancedListeningAuthorized = false;
    m.statusMessage = std::string("辅助功能未授权：系统保留键无法录入。");
    RootView root(m);
    root.resize(1120, 760);
    root.show();
    flush();
    save(render(root).copy(0, 0, 1120, 420), QStringLiteral("main-window-paused.png"));
    m.beginShortcutActionCapture(m.items->front().id);
    flush();
    ASSERT_NE(root.sheetDialog(), nullptr);
    save(render(*root.sheetDialog()).scaled(1040, 500), QStringLiteral("capture-sheet.png"));
}

}  // namespace
}  // namespace nuvek::test
