/*
 * Drives one parentless, translucent widget whose size comes from the volume view inside it.
 * Volume goes to the view; position, opacity and visibility go to the window. A fade is an
 * animation of the window's opacity, and both setAlpha and a new fade stop the running one first,
 * so that two writers never compete for the opacity.
 */
#include "scroll/views/VolumeHUDPanelWindow.h"

#include <QPropertyAnimation>
#include <QWidget>

#include "platform/qt/QtScreens.h"
#include "scroll/views/VolumeHUDView.h"

namespace nuvek {

VolumeHUDPanelWindow::VolumeHUDPanelWindow()
    : window_(std::make_unique<QWidget>(
          nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)) {
    window_->setAttribute(Qt::WA_TranslucentBackground);
    window_->setAttribute(Qt::WA_TransparentForMouseEvents);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_ = new VolumeHUDView(window_.get());
    window_->setFixedSize(view_->size());
}

VolumeHUDPanelWindow::~VolumeHUDPanelWindow() {
    // A fade stopped before its end does not emit finished, so its completion is not called during
    // destruction.
    if (fade_) fade_->stop();
}

double VolumeHUDPanelWindow::width() const {
    return window_->width();
}

double VolumeHUDPanelWindow::height() const {
    return window_->height();
}

bool VolumeHUDPanelWindow::setVolume(double percent) {
    if (!view_) return false;
    view_->setVolume(percent);
    return true;
}

// The whole frame is converted, not just the point, because toQt takes a rectangle; move then
// needs its top-left corner.
void VolumeHUDPanelWindow::setFrameOrigin(double x, double y) {
    window_->move(
        QtScreens::toQt(WindowRect{x, y, width(), height()}, QtScreens::primaryHeight()).topLeft());
}

void VolumeHUDPanelWindow::setAlpha(double alpha) {
    if (fade_) fade_->stop();
    window_->setWindowOpacity(alpha);
}

void VolumeHUDPanelWindow::orderFront() {
    window_->show();
    window_->raise();
}

void VolumeHUDPanelWindow::orderOut() {
    window_->hide();
}

void VolumeHUDPanelWindow::fadeOut(double seconds, std::function<void()> completion) {
    if (fade_) fade_->stop();
    auto* animation = new QPropertyAnimation(window_.get(), "windowOpacity", window_.get());
    animation->setDuration(static_cast<int>(seconds * 1000));
    // Starting from the current opacity lets a fade that replaces another carry on without a jump.
    animation->setStartValue(window_->windowOpacity());
    animation->setEndValue(0.0);
    QObject::connect(animation, &QPropertyAnimation::finished, window_.get(),
                     [completion = std::move(completion)] {
                         if (completion) completion();
                     });
    fade_ = animation;
    // The animation deletes itself once stopped; fade_ is a QPointer and turns null then, which
    // keeps the `if (fade_)` tests valid.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace nuvek
