/*
 * Turns one string into lines that fit the widget's width and paints them as a vertically centred
 * block. Layout queries and painting both go through linesFor(), which calls wrap() for a width it
 * has not stored, so the reported height and the drawn lines come from the same wrapping. The
 * stored measures hold for one text and one font: setText() and a font change drop them before the
 * widget is measured again.
 */
#include "ui/ClampedLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace nuvek {

ClampedLabel::ClampedLabel(const QFont& font, const QColor& color, int maxLines, QWidget* parent,
                           double extraLineSpacing)
    : QWidget(parent), color_(color), maxLines_(maxLines), extraLineSpacing_(extraLineSpacing) {
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ClampedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    forgetMeasures();
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedLabel::forgetMeasures() {
    wrapped_.clear();
    textAdvance_.reset();
}

void ClampedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) forgetMeasures();
    QWidget::changeEvent(event);
}

QStringList ClampedLabel::linesFor(double width) const {
    for (const auto& [measured, lines] : wrapped_) {
        if (measured == width) return lines;
    }
    constexpr std::size_t kept = 4;
    // The front entry is the earliest measured, not the least recently used: after widths 100,
    // 200, 300 and 400, asking for 500 drops 100 even if it was just read.
    if (wrapped_.size() == kept) wrapped_.erase(wrapped_.begin());
    wrapped_.emplace_back(width, wrap(width));
    return wrapped_.back().second;
}

QStringList ClampedLabel::wrap(double width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines_ 2 and one line stored, 1 + 1 matches and the second line takes all that
        // is left. With 0 the loop runs until the layout has no more text.
        if (maxLines_ > 0 && lines.size() + 1 == maxLines_) {
            // The last allowed line takes the rest, cut to fit.
            const QString rest = text_.mid(line.textStart()).simplified();
            lines << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList ClampedLabel::shownLines() const {
    return linesFor(width());
}

QSize ClampedLabel::sizeHint() const {
    if (!textAdvance_) textAdvance_ = QFontMetricsF(font()).horizontalAdvance(text_);
    return QSize(int(std::ceil(*textAdvance_)), heightForWidth(width()));
}

double ClampedLabel::lineStep() const {
    return QFontMetricsF(font()).lineSpacing() + extraLineSpacing_;
}

int ClampedLabel::heightForWidth(int width) const {
    // Empty text, or a width of 0, wraps to no lines but still gets the height of one. Three lines
    // with a line spacing of 16 and 4 extra give 20 * 3 - 4 = 56.
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
    // The extra spacing lies between lines, not after the last one.
    return int(std::ceil(lineStep() * double(lines) - extraLineSpacing_));
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    const QStringList lines = shownLines();
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    const double step = lineStep();
    // Half the spare height goes above the block: a block of 56 in a widget 76 high starts at 10.
    double y = (height() - (step * double(lines.size()) - extraLineSpacing_)) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}

}  // namespace nuvek
