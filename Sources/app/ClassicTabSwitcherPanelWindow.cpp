/*
 * Builds a window that fills itself with the HUD view, leaving no margins. The constructor first
 * makes a ModelRefresh on the model's objectWillChange, then hands it to the view, so the refresh
 * must exist before the view does. The view is a child of the window and is deleted with it.
 */
#include "app/ClassicTabSwitcherPanelWindow.h"

#include <QVBoxLayout>

#include "AppModel.h"
#include "switcher/views/ClassicTabSwitcherHUDView.h"
#include "ui/ModelRefresh.h"

namespace nuvek {

ClassicTabSwitcherPanelWindow::ClassicTabSwitcherPanelWindow(AppModel& model,
                                                             SwitcherIconSource* icons,
                                                             QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      refresh_(new ModelRefresh(model.objectWillChange, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ClassicTabSwitcherHUDView(model, *refresh_, icons, this);
    layout->addWidget(view_);
}

ClassicTabSwitcherPanelWindow::~ClassicTabSwitcherPanelWindow() = default;

}  // namespace nuvek
