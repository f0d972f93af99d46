/*
 * Draws text that wraps to the width it is given and is cut in the middle at a line limit. Height
 * calculation and painting both use middleElidedLines with the same font and limit, so the space
 * asked for matches the lines drawn.
 */
#include "settings/views/MiddleElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "settings/views/MiddleElision.h"

namespace nuvek {

MiddleElidedLabel::MiddleElidedLabel(const QString& text, const QFont& font, const QColor& color,
                                     int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), maxLines_(maxLines) {
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MiddleElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QStringList MiddleElidedLabel::shownLines() const {
    return middleElidedLines(text_, font(), width(), maxLines_);
}

QSize MiddleElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    const int natural = int(std::ceil(metrics.horizontalAdvance(text_)));
    // The width is that of the whole text on one line, while the height is for the text wrapped at
    // the current width.
    return {natural, heightForWidth(std::max(width(), 1))};
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    // The text gives way to its neighbours: it is cut rather than pushing them out.
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

int MiddleElidedLabel::heightForWidth(int width) const {
    // Empty text gives no lines but still takes the height of one. Rounding comes after the
    // multiplication: two lines of 15.2 need 31, not 32.
    const qsizetype lines =
        std::max<qsizetype>(1, middleElidedLines(text_, font(), width, maxLines_).size());
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * double(lines)));
}

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    double y = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

}  // namespace nuvek
