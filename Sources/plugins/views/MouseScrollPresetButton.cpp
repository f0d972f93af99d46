#include "plugins/views/MouseScrollPresetButton.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr int kHeight = 50;
constexpr double kInset = 11;
constexpr double kRadius = 10;
constexpr double kLineSpacing = 3;

QFont titleFont() {
    return Theme::font(13, QFont::DemiBold);
}

QFont detailFont() {
    return Theme::font(10, QFont::Medium);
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
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    update();
}

QColor MouseScrollPresetButton::tint() const {
    return highlighted_ ? Theme::accent() : Theme::muted();
}

QSize MouseScrollPresetButton::sizeHint() const {
    const double widest = std::max(QFontMetricsF(titleFont()).horizontalAdvance(text()),
                                   QFontMetricsF(detailFont()).horizontalAdvance(detail_));
    return {static_cast<int>(widest + 2 * kInset + 1), kHeight};
}

QSize MouseScrollPresetButton::minimumSizeHint() const {
    return {static_cast<int>(2 * kInset), kHeight};
}

void MouseScrollPresetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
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

    const QColor label = highlighted_ ? Theme::white() : tinted;
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const double block = titleMetrics.height() + kLineSpacing + detailMetrics.height();
    const double top = box.top() + (box.height() - block) / 2;
    const QRectF textBox(box.left() + kInset, top, box.width() - 2 * kInset, block);
    painter.setPen(label);
    painter.setFont(titleFont());
    painter.drawText(QRectF(textBox.left(), textBox.top(), textBox.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textBox.width()));
    painter.setFont(detailFont());
    painter.drawText(QRectF(textBox.left(), textBox.top() + titleMetrics.height() + kLineSpacing,
                            textBox.width(), detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     detailMetrics.elidedText(detail_, Qt::ElideRight, textBox.width()));
}

}  // namespace nuvek
