/*
 * Lays out a check box and its title in one row and makes the whole row a click target. A user's
 * click on the box or on the title ends in the box's clicked signal, which calls the owner's
 * writer. The owner's own value comes in through setOn.
 */
#include "plugins/views/NetworkMetricOptionToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "ui/Binding.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/ThemedCheckBox.h"

namespace nuvek {

NetworkMetricOptionToggle::NetworkMetricOptionToggle(const QString& title,
                                                     std::function<void(bool)> write,
                                                     QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    box_ = new ThemedCheckBox(this);
    box_->setAccessibleName(title);
    row->addWidget(box_);
    title_ = makeTextLabel(title, Theme::font(12, QFont::Medium), Theme::ink(), this);
    row->addWidget(title_);
    setCursor(Qt::PointingHandCursor);
    // clicked, unlike toggled, is not emitted when code sets the checked state, so showing the
    // owner's value does not write it back.
    connect(box_, &QAbstractButton::clicked, this,
            [write = std::move(write)](bool on) { write(on); });
}

void NetworkMetricOptionToggle::setOn(bool on) {
    updateChecked(box_, on);
}

bool NetworkMetricOptionToggle::isOn() const {
    return box_->isChecked();
}

void NetworkMetricOptionToggle::mouseReleaseEvent(QMouseEvent* event) {
    // The title is part of the control, as a labelled check box's is.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // click() flips the box and emits clicked, so the title reaches the writer by the same
        // path as the box. A release outside the row changes nothing.
        box_->click();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace nuvek
