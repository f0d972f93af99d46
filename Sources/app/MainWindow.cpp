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

void MainWindow::afterFirstFrame(std::function<void()> done) {
    afterFirstFrame_ = std::move(done);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && afterFirstFrame_) {
        // The children paint and the frame is flushed before queued work runs.
        QMetaObject::invokeMethod(this, std::exchange(afterFirstFrame_, nullptr),
                                  Qt::QueuedConnection);
    }
    return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace nuvek
