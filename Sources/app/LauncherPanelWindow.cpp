#include "app/LauncherPanelWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace nuvek {

LauncherPanelWindow::LauncherPanelWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("云杉启动器"));
    setMinimumSize(width, height);
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    auto* placeholder = new QLabel(QStringLiteral("云杉启动器"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    layout->addWidget(placeholder);
}

void LauncherPanelWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace nuvek
