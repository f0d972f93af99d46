/*
 * Measures and paints one line of text in a capsule, with font, colours, inset and height all
 * taken from a Look. The subclasses add no painting of their own: they hand a Look to the base
 * class. StatusPill derives its Look from a single colour and replaces it when that colour
 * changes, while HeaderWarningChip passes fixed values.
 */
#include "ui/controls/CapsuleLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

CapsuleLabel::CapsuleLabel(const QString& text, const Look& look, QWidget* parent)
    : QWidget(parent), text_(text), look_(look) {
    setFont(Theme::font(look.fontSize, look.weight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void CapsuleLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // The size policy is fixed, so the width follows sizeHint, and the layout has to be told that
    // the hint has changed.
    updateGeometry();
    update();
}

void CapsuleLabel::setLook(const Look& look) {
    // Asks for a repaint only; the font is set in the constructor and the geometry is not
    // refreshed. This suits pillLook, whose results differ in nothing but colour.
    look_ = look;
    update();
}

QSize CapsuleLabel::sizeHint() const {
    const double width = QFontMetricsF(font()).horizontalAdvance(text_) + 2 * look_.inset;
    return QSize(qCeil(width), qRound(look_.height));
}

void CapsuleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, look_.fill);
    if (look_.outline.alpha() > 0) {
        painter.setPen(QPen(look_.outline, 1));
        painter.drawPath(shape);
    }
    painter.setPen(look_.text);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

namespace {

CapsuleLabel::Look pillLook(const QColor& color) {
    // The fill is the text colour at a tenth of its own opacity, and the clear outline makes
    // paintEvent skip the stroke.
    return {11, QFont::Medium, color, Theme::opacity(color, 0.1), Theme::clear(), 8, 22};
}

}  // namespace

StatusPill::StatusPill(const QString& text, const QColor& color, QWidget* parent)
    : CapsuleLabel(text, pillLook(color), parent) {}

void StatusPill::setColor(const QColor& color) {
    // The text colour is the pill's colour unchanged, so it serves as the record to compare with.
    if (color != look().text) setLook(pillLook(color));
}

HeaderWarningChip::HeaderWarningChip(const QString& text, QWidget* parent)
    : CapsuleLabel(
          text,
          {10, QFont::DemiBold, Theme::opacity(Theme::amber(), 0.92),
           Theme::opacity(Theme::amber(), 0.08), Theme::opacity(Theme::amber(), 0.16), 7, 20},
          parent) {}

}  // namespace nuvek
