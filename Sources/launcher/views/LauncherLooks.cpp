/*
 * Turns a launcher element's state into plain look values and paints the raised surface they
 * describe. The look functions read only their arguments and the Theme colours, so a widget can
 * ask for a resting and a hovering look, mix them with blend and hand the result to paintSurface.
 * That function scales the painter, then either copies a cached pixmap or draws the gradient and
 * outline directly. The shadow fields are carried and blended here but not painted.
 */
#include "launcher/views/LauncherLooks.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

using State = LauncherAppStatus::State;

QColor tinted(const QColor& color, double opacity) {
    return Theme::opacity(color, opacity);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

namespace {

// The path is inset by half a point so that the 1-point outline, which straddles it, stays inside
// the box. The painter keeps the outline pen afterwards.
void drawSurface(QPainter& painter, const QRectF& box, double radius,
                 const LauncherSurfaceLook& look) {
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, look.from);
    fill.setColorAt(1, look.to);
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(look.stroke, 1));
    painter.drawPath(shape);
}

// The resting surface of a size, ready to copy: panels and cards repaint at every keystroke
// what they painted before, and the cards of one size look alike.
QPixmap restingSurface(const QSizeF& size, qreal pixelRatio, double radius,
                       const LauncherSurfaceLook& look) {
    // The key holds what drawSurface reads from the look, with each colour as eight hex digits
    // including alpha. Shadow and scale are left out because they don't change the drawing; a new
    // field that does must be added here, or different looks would share one pixmap.
    const QString key = QStringLiteral("nuvek-surface:%1:%2:%3:%4")
                            .arg(radius)
                            .arg(look.from.rgba(), 8, 16)
                            .arg(look.to.rgba(), 8, 16)
                            .arg(look.stroke.rgba(), 8, 16);
    return cachedDrawing(key, size, pixelRatio, [&](QPainter& painter) {
        drawSurface(painter, QRectF(QPointF(0, 0), size), radius, look);
    });
}

}  // namespace

void paintSurface(QPainter& painter, const QRectF& box, double radius,
                  const LauncherSurfaceLook& look) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving to the centre, scaling and moving back keeps the centre fixed. A card 500 points wide
    // at scale 1.012 grows by 6 points, 3 on each side.
    painter.translate(box.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-box.center());
    // A scaled surface (a hovered card) is drawn afresh: a copied one would blur.
    if (look.scale != 1 || painter.transform().type() > QTransform::TxTranslate || box.isEmpty()) {
        drawSurface(painter, box, radius, look);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawPixmap(box.topLeft(), restingSurface(box.size(), ratio, radius, look));
    // drawSurface leaves this pen on the painter, so the copied path sets it too and callers find
    // the same pen either way.
    painter.setPen(QPen(look.stroke, 1));
}

LauncherSurfaceLook blend(const LauncherSurfaceLook& from, const LauncherSurfaceLook& to,
                          double progress) {
    // The ends return the given look unchanged, which also clamps progress outside 0 to 1. A
    // finished animation thus gets a scale of exactly 1 back and can use the cached surface again.
    // Halfway between shadow radii 9 and 16 the blend gives 12.5.
    if (progress <= 0) return from;
    if (progress >= 1) return to;
    return {Theme::mix(from.from, to.from, progress),
            Theme::mix(from.to, to.to, progress),
            Theme::mix(from.stroke, to.stroke, progress),
            Theme::mix(from.shadow, to.shadow, progress),
            lerp(from.shadowRadius, to.shadowRadius, progress),
            lerp(from.shadowY, to.shadowY, progress),
            lerp(from.scale, to.scale, progress)};
}

LauncherSurfaceLook appCardLook(State state, bool hovering) {
    if (hovering) {
        return {Theme::white(),
                tinted(Theme::accent(), 0.075),
                tinted(Theme::accent(), 0.24),
                Theme::black(0.07),
                16,
                8,
                1.012};
    }
    // The resting states share this shadow and scale, and the switch fills in the three colours. A
    // state added to the enum needs its own case, or those colours stay default-constructed.
    LauncherSurfaceLook look{{}, {}, {}, Theme::black(0.032), 9, 4, 1};
    switch (state) {
        case State::recording:
            look.from = Theme::white();
            look.to = tinted(Theme::accent(), 0.14);
            look.stroke = tinted(Theme::accent(), 0.44);
            break;
        case State::bound:
            look.from = Theme::white(0.98);
            look.to = tinted(Theme::teal(), 0.075);
            look.stroke = tinted(Theme::teal(), 0.26);
            break;
        case State::plain:
            look.from = Theme::white(0.96);
            look.to = tinted(Theme::softSurface(), 0.82);
            look.stroke = Theme::white(0.88);
            break;
    }
    return look;
}

// Unlike the cards, a row keeps scale 1 while hovered, so it doesn't grow towards its neighbours.
// At rest the states differ only in their fill; outline and shadow are shared.
LauncherSurfaceLook resultRowLook(State state, bool hovering) {
    LauncherSurfaceLook look;
    if (hovering) {
        look = {Theme::white(0.98),
                tinted(Theme::accent(), 0.07),
                tinted(Theme::accent(), 0.2),
                Theme::black(0.055),
                12,
                6,
                1};
        return look;
    }
    look.stroke = Theme::white(0.76);
    look.shadow = Theme::black(0.018);
    look.shadowRadius = 4;
    look.shadowY = 2;
    switch (state) {
        case State::recording:
            look.from = Theme::white(0.98);
            look.to = tinted(Theme::accent(), 0.12);
            break;
        case State::bound:
            look.from = Theme::white(0.88);
            look.to = tinted(Theme::teal(), 0.065);
            break;
        case State::plain:
            look.from = Theme::white(0.8);
            look.to = Theme::white(0.58);
            break;
    }
    return look;
}

// The tint shows only while hovering; at rest cards of both kinds look the same.
LauncherSurfaceLook utilityCardLook(const QColor& tint, bool hovering) {
    if (hovering) {
        return {Theme::white(0.98),
                tinted(tint, 0.085),
                tinted(tint, 0.22),
                Theme::black(0.07),
                16,
                9,
                1.006};
    }
    return {Theme::white(0.93),
            tinted(Theme::softSurface(), 0.78),
            Theme::white(0.84),
            Theme::black(0.035),
            10,
            5,
            1};
}

QColor utilityTint(LauncherUtilityKind kind) {
    return kind == LauncherUtilityKind::calculator ? Theme::amber() : Theme::accent();
}

// The returned pointer is to a string literal, so it stays valid and must not be freed.
const char* utilitySymbol(LauncherUtilityKind kind) {
    return kind == LauncherUtilityKind::calculator ? "function" : "safari.fill";
}

// Values follow the field order of LauncherUtilityCardMetrics, so inserting or moving a field
// means editing both rows. In the compact row a 46-point tile in a height of 70 leaves 12 above
// and below, equal to the inset.
LauncherUtilityCardMetrics utilityCardMetrics(bool compact) {
    if (compact) return {12, 12, 70, 18, 46, 14, 18, 3, 10, 20, 10, 10, 9, 28};
    return {15, 16, 92, 22, 58, 17, 23, 5, 12, 26, 11, 11, 11, 32};
}

LauncherPillLook shortcutPillLook(bool compact, bool active) {
    const QColor colour = active ? Theme::accent() : Theme::teal();
    return {compact ? 8.0 : 10.0, colour,          tinted(colour, active ? 0.14 : 0.1),
            Theme::white(0.82),   compact ? 5 : 7, compact ? 17 : 22};
}

}  // namespace nuvek
