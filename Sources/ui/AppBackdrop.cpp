/*
 * Paints two diagonal gradients on top of each other: the base over the whole rectangle, then a
 * faint glow over its top strip. The order matters, because the base would cover a glow painted
 * before it.
 */
#include "ui/AppBackdrop.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/RasterBands.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

void fillInBands(QPainter& painter, const QRectF& rect, const QBrush& brush) {
    // A gradient is fixed to the whole area, so the bands join without a seam.
    paintInBands(painter, rect, [&] { painter.fillRect(rect, brush); });
}

}  // namespace

void AppBackdrop::paint(QPainter& painter, const QRectF& rect) {
    QLinearGradient base(rect.topLeft(), rect.bottomRight());
    base.setColorAt(0, Theme::rgb(0.968, 0.976, 0.98));
    base.setColorAt(0.5, Theme::rgb(0.936, 0.95, 0.958));
    base.setColorAt(1, Theme::rgb(0.958, 0.962, 0.958));
    fillInBands(painter, rect, base);
    // The strip's height does not follow the rectangle, so the slope of the glow's diagonal
    // depends on the width alone.
    const QRectF band(rect.left(), rect.top(), rect.width(), glowHeight);
    QLinearGradient glow(band.topLeft(), band.bottomRight());
    glow.setColorAt(0, Theme::opacity(Theme::glowBlue(), 0.055));
    glow.setColorAt(0.5, Theme::opacity(Theme::teal(), 0.04));
    glow.setColorAt(1, Theme::clear());
    fillInBands(painter, band, glow);
}

}  // namespace nuvek
