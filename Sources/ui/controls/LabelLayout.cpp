/*
 * Measures a symbol and a one-line title once, at construction, then paints them as one centred
 * group in whatever box the caller passes.
 */
#include "ui/controls/LabelLayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/SystemSymbols.h"

namespace nuvek {

// The font must be sized in pixels: pixelSize() returns -1 for a font set in points, which would
// make symbolSide_ 0.
LabelLayout::LabelLayout(const QFont& font, const QString& title, bool withSymbol, double spacing)
    : font_(font),
      title_(title),
      withSymbol_(withSymbol),
      spacing_(spacing),
      symbolSide_(font.pixelSize() + 1),
      titleWidth_(QFontMetricsF(font).horizontalAdvance(title)) {}

double LabelLayout::width() const {
    // The gap counts only between two visible parts. With a 13-pixel font, a 40-wide title and
    // spacing 5, the width is 40 + 14 + 5 = 59; with an empty title it is 14.
    return titleWidth_ + (withSymbol_ ? symbolSide_ + (title_.isEmpty() ? 0 : spacing_) : 0);
}

void LabelLayout::paint(QPainter& painter, const QRectF& box, const QString& systemImage,
                        const QColor& color) const {
    double x = box.center().x() - width() / 2;
    if (withSymbol_) {
        const QRectF symbol(x, box.center().y() - symbolSide_ / 2, symbolSide_, symbolSide_);
        SystemSymbols::paint(painter, systemImage.toStdString(), symbol, color);
        x += symbolSide_ + spacing_;
    }
    painter.setFont(font_);
    painter.setPen(color);
    // One extra unit of width keeps rounding in the text layout from clipping the last glyph.
    painter.drawText(QRectF(x, box.top(), titleWidth_ + 1, box.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title_);
}

}  // namespace nuvek
