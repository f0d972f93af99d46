/*
 * Reports the first painted frame and turns closing into hiding. Callbacks wait in a list until a
 * paint of the window or its central widget reaches painted, which queues them for the event loop.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QMetaObject>

#include <utility>

namespace nuvek {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

// Set the central widget before calling this; otherwise only the window's own paint events are
// noticed.
void MainWindow::afterFirstFrame(std::function<void()> done) {
    afterFirstFrame_.push_back(std::move(done));
    if (QWidget* content = centralWidget()) content->installEventFilter(this);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint) painted();
    return handled;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == centralWidget()) painted();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::painted() {
    if (afterFirstFrame_.empty()) return;
    if (QWidget* content = centralWidget()) content->removeEventFilter(this);
    // The rest of the frame paints and is flushed before queued work runs.
    QMetaObject::invokeMethod(
        this,
        [waiting = std::exchange(afterFirstFrame_, {})] {
            for (const auto& done : waiting) done();
        },
        Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An accepted close would let Qt go on closing the window; ignoring it keeps the window for
    // the next show.
    event->ignore();
    hide();
}

}  // namespace nuvek
