/*
 * Paints a two-line preset button in one of two looks, chosen by the highlighted flag. The flag is
 * set from outside through setHighlighted; a click does not change it here. The size hint and
 * paintEvent use the same fonts and side inset, so the hinted width fits both lines.
 */
#include "plugins/views/MouseScrollPresetButton.h"

#include <QLinearGradient>
#include <QPainter>

#include "plugins/views/TitleOverDetail.h"
#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr int kHeight = 50;
constexpr double kPresetInset = 11;
constexpr double kRadius = 10;

TitleOverDetail presetLabelText() {
    return {Theme::font(13, QFont::DemiBold), Theme::font(10, QFont::Medium)};
}

}  // namespace

MouseScrollPresetButton::MouseScrollPresetButton(const QString& title, const QString& detail,
                                                 QWidget* parent)
    : QAbstractButton(parent), detail_(detail) {
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(detail);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MouseScrollPresetButton::setHighlighted(bool highlighted) {
    // The owner may call this on every button at each change; returning early spares a repaint for
    // those that stay as they are.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

QColor MouseScrollPresetButton::tint() const {
    return highlighted_ ? Theme::accent() : Theme::muted();
}

QSize MouseScrollPresetButton::sizeHint() const {
    // The wider of title and detail would otherwise lose its fraction in the cast, hence the +1:
    // 80.6 + 22 + 1 = 103.6 gives 103.
    const double widest = presetLabelText().width(text(), detail_);
    return {static_cast<int>(widest + 2 * kPresetInset + 1), kHeight};
}

// Just the two insets, 22 wide, so long texts do not keep a row of presets from shrinking.
QSize MouseScrollPresetButton::minimumSizeHint() const {
    return {static_cast<int>(2 * kPresetInset), kHeight};
}

void MouseScrollPresetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Has two uses: it starts the gradient when highlighted, and otherwise it faintly tints the
    // gradient's end and colours the text.
    const QColor tinted = tint();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    if (highlighted_) {
        fill.setColorAt(0, tinted);
        fill.setColorAt(1, Theme::indigo());
    } else {
        fill.setColorAt(0, Theme::white(0.96));
        fill.setColorAt(1, Theme::opacity(tinted, 0.075));
    }
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(Theme::white(highlighted_ ? 0.26 : 0.74), 1));
    painter.drawPath(shape);
    if (isDown()) painter.fillPath(shape, Theme::black(0.04));

    // On the filled look the text must be white, since the tint itself is the background there.
    // Title and detail share this colour.
    const QColor label = highlighted_ ? Theme::white() : tinted;
    presetLabelText().paint(painter, box.adjusted(kPresetInset, 0, -kPresetInset, 0), text(), label,
                            detail_, label);
}

}  // namespace nuvek
