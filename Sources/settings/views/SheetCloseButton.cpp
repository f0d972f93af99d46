/*
 * Paints a small fixed-size button by hand, from the shadow up to the cross, so the order of the
 * paint calls decides what stays visible.
 */
#include "settings/views/SheetCloseButton.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

SheetCloseButton::SheetCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setToolTip("关闭");
    setAccessibleName("关闭");
    SystemSymbols::tag(this, "xmark");
}

void SheetCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In the 34 by 34 widget this spans (1, 0.5) to (33, 32.5); the larger bottom inset leaves
    // room for the shadow, which is shifted down to 33.5.
    const QRectF square = QRectF(rect()).adjusted(1, 0.5, -1, -1.5);
    const QPainterPath shape = continuousRoundedRect(square, 11);
    painter.fillPath(continuousRoundedRect(square.translated(0, 1), 11), Theme::black(0.04));
    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0, Theme::white(0.96));
    fill.setColorAt(1, Theme::opacity(Theme::ruby(), 0.055));
    // The gradient is translucent, so without this white base the shadow would show through it.
    painter.fillPath(shape, Theme::white());
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::glassLine(), 1));
    painter.drawPath(shape);
    const QRectF glyph(square.center().x() - 6, square.center().y() - 6, 12, 12);
    SystemSymbols::paint(painter, "xmark", glyph, isDown() ? Theme::muted() : Theme::ink());
}

}  // namespace nuvek
