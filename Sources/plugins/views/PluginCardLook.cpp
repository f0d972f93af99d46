/*
 * Chooses the colours and measures of a card for its state, paints the fill and border, and blends
 * two looks. The look from of() is an end state, mixed() gives the steps between two, and paint()
 * draws either. paint() does not draw the shadow fields.
 */
#include "plugins/views/PluginCardLook.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

PluginCardLook PluginCardLook::of(bool selected, bool hovering) {
    // Selection is tested first, so a selected card looks the same with or without the pointer
    // over it.
    if (selected) {
        return {Theme::opacity(Theme::accent(), 0.12),
                Theme::opacity(Theme::teal(), 0.055),
                Theme::opacity(Theme::accent(), 0.52),
                1.5,
                Theme::black(0.07),
                12};
    }
    const PluginCardLook rest{Theme::white(0.94),  Theme::opacity(Theme::softSurface(), 0.82),
                              Theme::white(0.78),  1,
                              Theme::black(0.035), 8};
    if (!hovering) return rest;
    // Hovering changes only the two gradient colours; border and shadow stay as at rest.
    PluginCardLook hovered = rest;
    hovered.from = Theme::opacity(Theme::glowBlue(), 0.045);
    hovered.to = Theme::white(0.92);
    return hovered;
}

void PluginCardLook::paint(QPainter& painter, const QRectF& rect) const {
    // A pen is centred on its path, so the box shrinks by half the border to keep the stroke
    // inside rect: a width of 1.5 moves each side in by 0.75.
    const double half = borderWidth / 2;
    const QRectF box = rect.adjusted(half, half, -half, -half);
    const QPainterPath shape = continuousRoundedRect(box, radius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(border, borderWidth));
    painter.drawPath(shape);
}

PluginCardLook PluginCardLook::mixed(const PluginCardLook& from, const PluginCardLook& to,
                                     double progress) {
    return {Theme::mix(from.from, to.from, progress),
            Theme::mix(from.to, to.to, progress),
            Theme::mix(from.border, to.border, progress),
            from.borderWidth + (to.borderWidth - from.borderWidth) * progress,
            Theme::mix(from.shadow, to.shadow, progress),
            from.shadowRadius + (to.shadowRadius - from.shadowRadius) * progress};
}

}  // namespace nuvek
