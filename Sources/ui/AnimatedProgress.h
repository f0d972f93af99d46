#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace nuvek {

// A flag's animated look: a progress from 0 (off) to 1 (on) that follows the flag with an
// ease-out curve, repainting its widget at each step. A widget that is not on screen jumps
// straight to the end.
class AnimatedProgress {
  public:
    AnimatedProgress(QWidget* owner, int milliseconds, std::function<void()> changed = {});
    AnimatedProgress(const AnimatedProgress&) = delete;
    AnimatedProgress& operator=(const AnimatedProgress&) = delete;

    void setOn(bool on);
    bool isOn() const { return on_; }
    double value() const { return value_; }

  private:
    QWidget* owner_;
    QVariantAnimation* animation_;  // owned by the widget
    std::function<void()> changed_;
    bool on_ = false;
    double value_ = 0;
};

}  // namespace nuvek
