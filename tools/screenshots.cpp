// Writes pictures of the main window's content for a person to look at: the default size (and
// two corners of it at twice the size), the paused state without permission, and the
// send-shortcut capture sheet. It checks nothing; it says where each picture went.
//
//   nuvek-screenshots [folder]     (default: the current folder)

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <string>

#include "BenchDesktop.h"
#include "ui/RootView.h"

namespace {

using namespace nuvek;

QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Lets the scheduled refresh (and any other posted work) run.
void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class Writer {
  public:
    explicit Writer(const QString& folder) : folder_(folder) {}

    void save(const QImage& image, const QString& name) {
        const QString file = folder_.absoluteFilePath(name);
        if (image.save(file)) {
            std::printf("screenshot: %s\n", file.toUtf8().constData());
        } else {
            fail("could not write " + file.toStdString());
        }
    }
    void fail(const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        failed_ = true;
    }
    bool failed() const { return failed_; }

  private:
    QDir folder_;
    bool failed_ = false;
};

void mainWindow(Writer& writer) {
    bench::BenchDesktop desktop;
    AppModel& m = desktop.model();
    m.load();
    m.statusMessage = std::string("后台快捷键已启用。");
    RootView root(m);
    root.resize(1120, 760);
    root.show();
    flush();
    const QImage image = render(root);
    writer.save(image, QStringLiteral("main-window.png"));
    // Two corners at twice the size, for a closer look.
    writer.save(image.copy(0, 0, 560, 320).scaled(1120, 640),
                QStringLiteral("main-window-left.png"));
    writer.save(image.copy(560, 0, 560, 320).scaled(1120, 640),
                QStringLiteral("main-window-right.png"));
}

void pausedWithoutPermissionAndTheCaptureSheet(Writer& writer) {
    bench::BenchDesktop desktop;
    AppModel& m = desktop.model();
    m.load();
    m.isPaused = true;
    m.advancedListeningAuthorized = false;
    m.statusMessage = std::string("辅助功能未授权：系统保留键无法录入。");
    RootView root(m);
    root.resize(1120, 760);
    root.show();
    flush();
    writer.save(render(root).copy(0, 0, 1120, 420), QStringLiteral("main-window-paused.png"));
    m.beginShortcutActionCapture(m.items->front().id);
    flush();
    if (root.sheetDialog()) {
        writer.save(render(*root.sheetDialog()).scaled(1040, 500),
                    QStringLiteral("capture-sheet.png"));
    } else {
        writer.fail("the capture sheet did not open");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    Writer writer(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    mainWindow(writer);
    pausedWithoutPermissionAndTheCaptureSheet(writer);
    return writer.failed() ? 1 : 0;
}
