/*
 * Turns button clicks and arrow keys into requests for a new value within a range. Both inputs end
 * in request(), which emits valueRequested but leaves value_ as it is. The owner must answer with
 * setValue(), which stores the value and updates the buttons; without that answer the next step
 * starts from the old value again.
 */
#include "ui/controls/Stepper.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

#include "ui/Theme.h"

namespace nuvek {

namespace {

QToolButton* stepButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setFixedSize(24, 22);
    // Focus stays on the stepper itself, which handles the arrow keys, so it is a single stop in
    // the tab order.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    button->setFont(Theme::font(13, QFont::DemiBold));
    return button;
}

}  // namespace

// The limits are repaired first: a maximum below the minimum becomes the minimum, since std::clamp
// needs ordered bounds, and a step below 1 becomes 1, so that plus cannot count downwards.
Stepper::Stepper(int minimum, int maximum, int step, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      step_(std::max(1, step)),
      value_(minimum),
      decrement_(stepButton(QStringLiteral("−"), QStringLiteral("减少"), this)),
      increment_(stepButton(QStringLiteral("+"), QStringLiteral("增加"), this)) {
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(decrement_);
    row->addWidget(increment_);
    connect(decrement_, &QToolButton::clicked, this, [this] { request(-step_); });
    connect(increment_, &QToolButton::clicked, this, [this] { request(step_); });
    // value_ already holds the minimum; this call is for the buttons, disabling minus at once, and
    // plus too if the range has a single value.
    setValue(minimum);
}

void Stepper::setValue(int value) {
    value_ = std::clamp(value, minimum_, maximum_);
    decrement_->setEnabled(value_ > minimum_);
    increment_->setEnabled(value_ < maximum_);
}

void Stepper::request(int delta) {
    // The last step may be shorter than step_: with a range of 0 to 10, step 3 and value 9, plus
    // asks for 10. At 10 the result equals value_ and nothing is emitted.
    const int wanted = std::clamp(value_ + delta, minimum_, maximum_);
    if (wanted != value_) Q_EMIT valueRequested(wanted);
}

void Stepper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right) {
        request(step_);
    } else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left) {
        request(-step_);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace nuvek
