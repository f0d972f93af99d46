/*
 * Measures and draws two single-line texts as one block, using the fonts' own metrics, so that the
 * block follows any font the owner sets.
 */
#include "plugins/views/TitleOverDetail.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace nuvek {

double TitleOverDetail::width(const QString& title, const QString& detail) const {
    return std::max(QFontMetricsF(titleFont).horizontalAdvance(title),
                    QFontMetricsF(detailFont).horizontalAdvance(detail));
}

void TitleOverDetail::paint(QPainter& painter, const QRectF& box, const QString& title,
                            const QColor& titleColor, const QString& detail,
                            const QColor& detailColor) const {
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Centres the block as a whole. With heights 16 and 13 and spacing 3 it is 32 high; a box
    // centred at 50 puts the title at 34 and the detail at 34 + 16 + 3 = 53.
    const double top =
        box.center().y() - (titleMetrics.height() + spacing + detailMetrics.height()) / 2;
    const auto line = [&](const QFont& font, const QFontMetricsF& metrics, const QColor& color,
                          double y, const QString& text) {
        painter.setFont(font);
        painter.setPen(color);
        // Both lines are cut at the box's width, but a block taller than the box extends past it
        // evenly above and below.
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    line(titleFont, titleMetrics, titleColor, top, title);
    line(detailFont, detailMetrics, detailColor, top + titleMetrics.height() + spacing, detail);
}

}  // namespace nuvek
