/*
 * Paints a rounded card, a diagonal gradient under a thin translucent outline, and describes the
 * matching shadow. The two static painters take their rectangle and radius as arguments, so the
 * widget's own paint event and outside callers share one look.
 */
#include "ui/PremiumPanel.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"
#include "ui/Theme.h"

namespace nuvek {

PremiumPanel::PremiumPanel(double radius, double shadowRadius, double shadowY, QWidget* parent)
    : QWidget(parent),
      ShadowCaster(this),
      radius_(radius),
      shadowRadius_(shadowRadius),
      shadowY_(shadowY) {}

std::optional<ShadowSpec> PremiumPanel::shadow() const {
    // Uses the same rectangle and radius as the painted card, so the shadow follows its edge; the
    // offset is vertical only.
    return ShadowSpec{QRectF(rect()),      radius_,       false,
                      Theme::softShadow(), shadowRadius_, {0, shadowY_}};
}

void PremiumPanel::paintBackground(QPainter& painter, const QRectF& rect, double radius) {
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, Theme::elevatedSurface());
    fill.setColorAt(1, Theme::white(0.66));
    painter.fillPath(continuousRoundedRect(rect, radius), fill);
}

void PremiumPanel::paintOutline(QPainter& painter, const QRectF& rect, double radius) {
    QPen pen(Theme::white(0.78), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-wide stroke is centred on its path, so the path is inset by half: on a card 100 wide
    // it runs from 0.5 to 99.5 and the stroke covers 0 to 100 without being cut at the widget's
    // edge.
    painter.drawPath(continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius));
}

void PremiumPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    // Each band repeats both steps with the full card rectangle, not the band's, so the gradient
    // runs on unbroken from band to band.
    paintInBands(painter, card, [&] {
        paintBackground(painter, card, radius_);
        paintOutline(painter, card, radius_);
    });
}

}  // namespace nuvek
