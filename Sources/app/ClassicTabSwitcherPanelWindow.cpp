#include "app/ClassicTabSwitcherPanelWindow.h"

namespace nuvek {

ClassicTabSwitcherPanelWindow::ClassicTabSwitcherPanelWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(width, height);
}

}  // namespace nuvek
