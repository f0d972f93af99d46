#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "scroll/VolumeHUDPanel.h"
#include "scroll/views/VolumeHUDView.h"

class QPropertyAnimation;
class QWidget;

namespace nuvek {

// The volume panel on screen: a frameless tool window above everything, transparent to the
// mouse, never taking focus, shown without activating the application.
class VolumeHUDPanelWindow final : public VolumeHUDPanel {
  public:
    VolumeHUDPanelWindow();
    ~VolumeHUDPanelWindow() override;

    double width() const override;
    double height() const override;
    bool setVolume(double percent) override;
    void setFrameOrigin(double x, double y) override;
    void setAlpha(double alpha) override;
    void orderFront() override;
    void orderOut() override;
    void fadeOut(double seconds, std::function<void()> completion) override;

    QWidget& window() const { return *window_; }
    VolumeHUDView* view() const { return view_; }

  private:
    std::unique_ptr<QWidget> window_;
    QPointer<VolumeHUDView> view_;
    QPointer<QPropertyAnimation> fade_;
};

}  // namespace nuvek
