/*
 * Moves a value between 0 and 1 as a flag changes, either by animation or in one jump. Both routes
 * store the value first, then request a repaint and call the optional callback, so the callback
 * reads the new value.
 */
#include "ui/AnimatedProgress.h"

#include <QEasingCurve>

namespace nuvek {

namespace {

// CSS "ease-out": cubic Bézier (0, 0) (0.58, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

AnimatedProgress::AnimatedProgress(QWidget* owner, int milliseconds, std::function<void()> changed)
    : owner_(owner), animation_(new QVariantAnimation(owner)), changed_(std::move(changed)) {
    animation_->setDuration(milliseconds);
    animation_->setEasingCurve(easeOut());
    // The closure holds this, but the connection ends only with the animation or the owner, so
    // this object must stay alive while the animation can run.
    QObject::connect(animation_, &QVariantAnimation::valueChanged, owner,
                     [this](const QVariant& value) {
                         value_ = value.toDouble();
                         owner_->update();
                         if (changed_) changed_();
                     });
}

void AnimatedProgress::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    const double target = on ? 1.0 : 0.0;
    animation_->stop();
    if (!owner_->isVisible()) {
        value_ = target;
        owner_->update();
        if (changed_) changed_();
        return;
    }
    // Starts from the current value so a reversal does not jump: switched off at 0.6, it runs from
    // 0.6 to 0 over the full duration.
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

}  // namespace nuvek
