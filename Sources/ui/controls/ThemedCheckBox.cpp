/*
 * Replaces the check box's standard drawing with a themed square, check mark and focus ring, while
 * QCheckBox keeps the state and input handling.
 */
#include "ui/controls/ThemedCheckBox.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

ThemedCheckBox::ThemedCheckBox(QWidget* parent) : QCheckBox(parent) {
    setFixedSize(18, 18);
    setCursor(Qt::PointingHandCursor);
}

void ThemedCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    // The margin of 2 leaves a 14 x 14 box from 2 to 16 and keeps room around it for the focus
    // ring.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3.5);
    if (isChecked()) {
        painter.fillPath(shape, Theme::accent());
        QPainterPath check;
        // With the box at 2 to 16 the mark runs from (5.2, 9.2) down to (7.8, 12.6) and up to (13,
        // 5.4).
        check.moveTo(box.left() + 3.2, box.center().y() + 0.2);
        check.lineTo(box.left() + 5.8, box.bottom() - 3.4);
        check.lineTo(box.right() - 3, box.top() + 3.4);
        painter.setPen(QPen(Theme::white(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    } else {
        painter.fillPath(shape, Theme::white());
        painter.setPen(QPen(Theme::rgb(0.68, 0.71, 0.73), 1));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.5), 2));
        // A pen of width 2 centred 1 inside the edge covers exactly the 2-wide margin around the
        // box, so the ring neither overlaps the box nor gets clipped.
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4.5));
    }
}

}  // namespace nuvek
