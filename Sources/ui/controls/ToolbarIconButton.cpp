/*
 * Draws the toolbar's icon button and its shadow from the tint, the enabled state and the hover
 * progress held by HoverIconButton. While hover progress is above zero each frame is painted
 * directly; at rest a cached picture is copied instead. Both routes go through paintButton(), so
 * they cannot drift apart. Changes of hover, tint or enabled state also call shadowChanged(),
 * because shadow() depends on all three.
 */
#include "ui/controls/ToolbarIconButton.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

ToolbarIconButton::ToolbarIconButton(const QString& systemImage, const QString& title,
                                     const QColor& tint, QWidget* parent)
    : HoverIconButton(systemImage, title, tint, parent), ShadowCaster(this) {
    setFixedSize(34, 32);
}

QColor ToolbarIconButton::symbolColor() const {
    return isEnabled() ? tint() : Theme::opacity(Theme::muted(), 0.45);
}

std::optional<ShadowSpec> ToolbarIconButton::shadow() const {
    // A disabled button casts no shadow at all, whatever its tint.
    if (!isEnabled()) return std::nullopt;
    const QColor color =
        Theme::mix(Theme::opacity(tint(), 0.07), Theme::opacity(tint(), 0.16), hoverProgress());
    return ShadowSpec{QRectF(rect()), 10, false, color, 7, {0, 4}};
}

void ToolbarIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double h = hoverProgress();
    if (h > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // In-between hover frames bypass the cache, since nearly every progress value would need a
        // picture of its own.
        paintButton(painter, h);
        return;
    }
    // At rest the button looks the same at every frame: drawn once per look, then copied.
    const QString key = QStringLiteral("toolbar-icon-button:%1:%2:%3")
                            .arg(systemImage())
                            .arg(int(isEnabled()))
                            .arg(tint().rgba(), 8, 16);
    // The key carries the button state that paintButton() reads at rest: symbol, enabled flag and
    // tint with alpha as eight hex digits. Size and pixel ratio are passed separately. Any further
    // state that affects the resting look must join the key, or buttons that differ in it would
    // share one picture.
    painter.drawPixmap(0, 0,
                       cachedDrawing(key, QSizeF(size()), devicePixelRatioF(),
                                     [&](QPainter& resting) { paintButton(resting, 0); }));
}

void ToolbarIconButton::paintButton(QPainter& painter, double h) const {
    const QRectF box(rect());
    if (isEnabled()) {
        const double scale = 1 + 0.035 * h;
        // Moving the origin to the centre and back makes the button grow evenly on all sides; at
        // full hover the factor is 1.035, so 34 becomes about 35.2. The transform is not undone,
        // so the outline and symbol below scale too, as would anything the caller draws
        // afterwards.
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
    }
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    if (isEnabled()) {
        fill.setColorAt(0, Theme::mix(Theme::white(0.94), Theme::white(0.98), h));
        fill.setColorAt(1,
                        Theme::mix(Theme::opacity(tint(), 0.08), Theme::opacity(tint(), 0.15), h));
    } else {
        fill.setColorAt(0, Theme::white(0.46));
        fill.setColorAt(1, Theme::opacity(Theme::chrome(), 0.36));
    }
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(shape, fill);
    // The outline follows the pointer alone, enabled or not.
    painter.setPen(QPen(Theme::mix(Theme::white(0.82), Theme::opacity(tint(), 0.34), h), 1));
    painter.drawPath(shape);
    // A 14 x 14 square about the centre: in the 34 x 32 button it starts at (10, 9).
    const QRectF symbol(box.center().x() - 7, box.center().y() - 7, 14, 14);
    SystemSymbols::paint(painter, systemImage().toStdString(), symbol, symbolColor());
}

void ToolbarIconButton::changeEvent(QEvent* event) {
    // Enabling or disabling makes the shadow appear or vanish, which a repaint of the button alone
    // would not show.
    if (event->type() == QEvent::EnabledChange) shadowChanged();
    HoverIconButton::changeEvent(event);
}

}  // namespace nuvek
