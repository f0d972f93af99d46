/*
 * Paints a complete line by hand, with no child widgets: plate, dot, title, then value. Because
 * nothing else carries the text, the accessible name is built from title and value and renewed
 * when the value changes. Setters repaint only on a real change, which matters for figures that
 * are set again and again.
 */
#include "status/views/SystemStatusDetailLine.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// Made on first use, when the application already runs, and then shared by measuring and painting
// so that both agree on widths.
const QFont& titleFont() {
    static const QFont font = Theme::font(12, QFont::Medium);
    return font;
}

const QFont& valueFont() {
    static const QFont font = Theme::font(12, QFont::DemiBold, true);
    return font;
}

}  // namespace

SystemStatusDetailLine::SystemStatusDetailLine(const QString& title, const QString& value,
                                               const QColor& tint, QWidget* parent)
    : QWidget(parent), title_(title), value_(value), tint_(tint) {
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title + QStringLiteral(" ") + value);
}

void SystemStatusDetailLine::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    setAccessibleName(title_ + QStringLiteral(" ") + value_);
    update();
}

void SystemStatusDetailLine::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

QSize SystemStatusDetailLine::sizeHint() const {
    const int text = QFontMetrics(titleFont()).horizontalAdvance(title_) +
                     QFontMetrics(valueFont()).horizontalAdvance(value_);
    // Edge, dot, gap, both texts, gap, edge: 44 plus the text widths.
    return {10 + 8 + 8 + text + 8 + 10, 34};
}

void SystemStatusDetailLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1-wide outline falls wholly inside the widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(plate, 9);
    painter.fillPath(shape, Theme::softSurface());
    painter.setPen(QPen(Theme::opacity(Theme::line(), 0.65), 1));
    painter.drawPath(shape);

    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    // Centred at x 14 with radius 4, the dot spans 10 to 18.
    painter.drawEllipse(QPointF(10 + 4, middle), 4, 4);

    painter.setFont(titleFont());
    painter.setPen(Theme::muted());
    // Both texts share this rectangle, one from each end. At a width of 200 it runs from 26 to
    // 190, leaving 10 at the trailing edge.
    const QRectF text(10 + 8 + 8, 0, width() - 2 * 10 - 16, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(valueFont());
    painter.setPen(Theme::ink());
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, value_);
}

}  // namespace nuvek
