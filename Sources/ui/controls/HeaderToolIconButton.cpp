/*
 * Paints a small icon tile whose colours and scale slide between a resting and a hovered value
 * with hoverProgress, inherited from HoverIconButton. Each look getter computes its value from the
 * current state, and paintEvent asks them afresh, so no colour is stored. When disabled, the
 * getters return fixed values and hovering has no effect.
 */
#include "ui/controls/HeaderToolIconButton.h"

#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

HeaderToolIconButton::HeaderToolIconButton(const QString& systemImage, const QString& title,
                                           const QColor& tint, bool isDestructive, QWidget* parent)
    : HoverIconButton(systemImage, title, tint, parent), destructive_(isDestructive) {
    setFixedSize(30, 29);
}

QColor HeaderToolIconButton::iconColor() const {
    if (!isEnabled()) return Theme::opacity(Theme::muted(), 0.38);
    const QColor base = destructive_ ? Theme::ruby() : tint();
    const double rest = destructive_ ? 0.72 : 0.68;
    const double hover = destructive_ ? 0.9 : 0.88;
    // Goes in a straight line from rest to hover: a plain button halfway has 0.68 + 0.2 * 0.5 =
    // 0.78 of the opacity of its tint.
    return Theme::opacity(base, rest + (hover - rest) * hoverProgress());
}

QColor HeaderToolIconButton::fillColor() const {
    if (!isEnabled()) return Theme::white(0.3);
    return Theme::white(0.48 + (0.78 - 0.48) * hoverProgress());
}

QColor HeaderToolIconButton::outlineColor() const {
    if (!isEnabled()) return Theme::white(0.3);
    // The hovered outline builds on iconColor, so it turns ruby on destructive buttons. The
    // opacities multiply: with an opaque tint at full hover it is 0.88 * 0.18, about 0.16.
    return Theme::mix(Theme::white(0.5), Theme::opacity(iconColor(), 0.18), hoverProgress());
}

double HeaderToolIconButton::scale() const {
    return isEnabled() ? 1 + 0.025 * hoverProgress() : 1;
}

void HeaderToolIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.translate(box.center());
    painter.scale(scale(), scale());
    painter.translate(-box.center());
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9);
    const QPen outline(outlineColor(), 1);
    paintInBands(painter, box, [&] {
        painter.fillPath(shape, fillColor());
        painter.strokePath(shape, outline);
    });
    // Painted after the tile so that it lies on top, and under the same transform, so that both
    // grow together.
    const QRectF symbol(box.center().x() - 6.5, box.center().y() - 6.5, 13, 13);
    SystemSymbols::paint(painter, systemImage().toStdString(), symbol, iconColor());
}

}  // namespace nuvek
