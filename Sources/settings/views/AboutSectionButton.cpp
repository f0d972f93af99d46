/*
 * Paints a sidebar button whose look follows one stored flag. The constructor gives the title to
 * the button's own text and keeps the subtitle and symbol name for painting. setSelected is what
 * changes the flag: a click does not, so the owner has to call it when the chosen section changes.
 * paintEvent works from back to front: background, outline, symbol tile, then the two texts.
 */
#include "settings/views/AboutSectionButton.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

AboutSectionButton::AboutSectionButton(const QString& title, const QString& subtitle,
                                       const QString& systemImage, QWidget* parent)
    : QAbstractButton(parent), subtitle_(subtitle), systemImage_(systemImage) {
    setText(title);
    setFixedHeight(58);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    SystemSymbols::tag(this, systemImage.toStdString());
}

void AboutSectionButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void AboutSectionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the one-point outline inside the widget, so its outer edge is
    // not cut off. At 198 x 58 the frame is 197 x 57.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(frame, 14);
    QLinearGradient fill(frame.topLeft(), frame.bottomRight());
    fill.setColorAt(0, selected_ ? Theme::accent() : Theme::white(0.72));
    fill.setColorAt(1, selected_ ? Theme::indigo() : Theme::white(0.45));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(selected_ ? Theme::white(0.18) : Theme::glassLine(), 1));
    painter.drawPath(shape);

    // The symbol tile, 12 in from the leading edge.
    const QRectF tile(12, (height() - 30) / 2.0, 30, 30);
    painter.fillPath(continuousRoundedRect(tile, 8),
                     selected_ ? Theme::white(0.18) : Theme::opacity(Theme::accent(), 0.08));
    // An inset of 8 on each side leaves the symbol 14 x 14 of the 30 x 30 tile.
    SystemSymbols::paint(painter, systemImage_.toStdString(), tile.adjusted(8, 8, -8, -8),
                         selected_ ? Theme::white() : Theme::accent());

    // Title over subtitle, 3 apart, centred as a pair.
    const QColor foreground = selected_ ? Theme::white() : Theme::ink();
    const QFont titleFont = Theme::font(14, QFont::DemiBold);
    const QFont subtitleFont = Theme::font(11, QFont::Medium);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // With line heights of 17 and 13 the pair is 33 high and starts at (58 - 33) / 2 = 12.5.
    const double textHeight = titleMetrics.height() + 3 + subtitleMetrics.height();
    const double left = tile.right() + 11;
    const double top = (height() - textHeight) / 2;
    // At a width of 198 the texts start at 12 + 30 + 11 = 53 and get 198 - 53 - 12 = 133; longer
    // ones end in an ellipsis.
    const double textWidth = width() - left - 12;
    painter.setPen(foreground);
    painter.setFont(titleFont);
    painter.drawText(QRectF(left, top, textWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setPen(Theme::opacity(foreground, selected_ ? 0.82 : 0.68));
    painter.setFont(subtitleFont);
    painter.drawText(
        QRectF(left, top + titleMetrics.height() + 3, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
}

}  // namespace nuvek
