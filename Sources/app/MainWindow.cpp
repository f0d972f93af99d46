#include "app/MainWindow.h"

#include <QCloseEvent>

namespace nuvek {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace nuvek
