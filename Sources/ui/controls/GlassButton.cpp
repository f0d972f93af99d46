/*
 * Paints a button on a diagonal gradient whose look depends on three things: enabled or not,
 * prominent or not, and how far the press animation has run. The pressed and released signals
 * switch pressed_, and its progress feeds the scale and gradient in paintEvent and the blur and
 * offset in shadow(). Both the animation and a change of the enabled state call shadowChanged,
 * since shadow() depends on both. sizeHint and paintEvent build the same LabelLayout, so the label
 * is painted as it was measured.
 */
#include "ui/controls/GlassButton.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/LabelLayout.h"

namespace nuvek {

namespace {

constexpr double glassHeight = 34;
constexpr double glassInset = 12;
constexpr double glassRadius = 10;

}  // namespace

GlassButton::GlassButton(const QString& title, const QString& systemImage, const QColor& tint,
                         bool prominent, QWidget* parent)
    : QAbstractButton(parent),
      ShadowCaster(this),
      systemImage_(systemImage),
      tint_(tint),
      prominent_(prominent),
      pressed_(this, 120, [this] { shadowChanged(); }) {
    setText(title);
    setFont(Theme::font(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (!systemImage.isEmpty()) SystemSymbols::tag(this, systemImage.toStdString());
    connect(this, &QAbstractButton::pressed, this, [this] { pressed_.setOn(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressed_.setOn(false); });
}

QColor GlassButton::labelColor() const {
    // A prominent label stays white even when disabled; it is dimmed by controlOpacity alone.
    if (prominent_) return Theme::white();
    return isEnabled() ? tint_ : Theme::opacity(Theme::muted(), 0.55);
}

QSize GlassButton::sizeHint() const {
    const LabelLayout label(font(), text(), !systemImage_.isEmpty());
    return QSize(qCeil(label.width() + 2 * glassInset), qRound(glassHeight));
}

std::optional<ShadowSpec> GlassButton::shadow() const {
    if (!isEnabled()) return std::nullopt;
    const double p = pressed_.value();
    // Pressing brings the shadow closer: from 8 with an offset of 4 at rest to 3 with an offset of
    // 1. Halfway the values are 5.5 and 2.5.
    return ShadowSpec{QRectF(rect()),  glassRadius,
                      false,           Theme::opacity(tint_, prominent_ ? 0.18 : 0.07),
                      8 + (3 - 8) * p, QPointF(0, 4 + (1 - 4) * p)};
}

void GlassButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies with the opacity of every colour painted below: the disabled white at 0.5 ends up
    // at 0.5 * 0.52 = 0.26.
    painter.setOpacity(controlOpacity());
    const double p = pressed_.value();
    const QRectF box(rect());
    // Moving the origin to the centre and back makes the button shrink evenly towards its middle.
    // A button 200 points wide is drawn 197 wide when fully pressed, 1.5 less on each side.
    painter.translate(box.center());
    painter.scale(1 + (0.985 - 1) * p, 1 + (0.985 - 1) * p);
    painter.translate(-box.center());

    QColor first;
    QColor second;
    if (!isEnabled()) {
        first = Theme::white(0.5);
        second = Theme::opacity(Theme::chrome(), 0.52);
    } else if (prominent_) {
        // Pressing exchanges the two ends of the gradient: tint to indigo at rest becomes indigo
        // to tint, each slightly translucent.
        first = Theme::mix(tint_, Theme::opacity(Theme::indigo(), 0.98), p);
        second = Theme::mix(Theme::indigo(), Theme::opacity(tint_, 0.9), p);
    } else {
        first = Theme::mix(Theme::white(0.96), Theme::opacity(tint_, 0.14), p);
        second = Theme::mix(Theme::opacity(tint_, 0.075), Theme::white(0.78), p);
    }
    const QPainterPath shape =
        continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), glassRadius);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, first);
    fill.setColorAt(1, second);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::white(prominent_ ? 0.26 : 0.74), 1));
    painter.drawPath(shape);

    const LabelLayout label(font(), text(), !systemImage_.isEmpty());
    label.paint(painter, box, systemImage_, labelColor());
}

void GlassButton::changeEvent(QEvent* event) {
    // A disabled button has no shadow, so the change must be reported here. The event still goes
    // on to the base class, which handles it too.
    if (event->type() == QEvent::EnabledChange) shadowChanged();
    QAbstractButton::changeEvent(event);
}

}  // namespace nuvek
