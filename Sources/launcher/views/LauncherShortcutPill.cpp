/*
 * Draws a text in a capsule and works out how to make it fit. sizeHint asks for the natural text
 * width; when the layout grants less, paintEvent calls currentFit, which passes the remaining
 * width to the static fit and gets back a font size and the text to draw. The fit is computed
 * afresh on each paint, so nothing has to be invalidated on a resize.
 */
#include "launcher/views/LauncherShortcutPill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

QFont pillFont(double size) {
    return Theme::font(size, QFont::Bold);
}

}  // namespace

LauncherShortcutPill::LauncherShortcutPill(const QString& text, bool compact, bool active,
                                           QWidget* parent)
    : QWidget(parent),
      text_(text),
      compact_(compact),
      active_(active),
      look_(shortcutPillLook(compact, active)) {
    // Maximum makes the size hint the upper limit: the pill may be squeezed but does not grow
    // beyond its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(look_.height);
    setAccessibleName(text);
}

void LauncherShortcutPill::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void LauncherShortcutPill::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    look_ = shortcutPillLook(compact_, active);
    update();
}

LauncherShortcutPill::Fit LauncherShortcutPill::fit(const QString& text, double fontSize,
                                                    double textWidth) {
    const double natural = QFontMetricsF(pillFont(fontSize)).horizontalAdvance(text);
    if (natural <= textWidth || natural <= 0) return {fontSize, text};
    // Text width scales with the font size, so the size that fits follows from one measurement;
    // below the floor the text is cut instead.
    const double smallest = fontSize * shortcutPillMinimumScale;
    // With font size 10, a natural width of 100 and room for 80, this gives 8. Room for 60 would
    // give 6, which the 0.72 floor raises to 7.2, and the text is then cut below.
    double size = std::max(smallest, fontSize * textWidth / natural);
    // Rounding of glyph advances can leave the scaled text a hair too wide: step down once more.
    if (QFontMetricsF(pillFont(size)).horizontalAdvance(text) > textWidth && size > smallest) {
        size = std::max(smallest, size - 0.25);
    }
    const QFontMetricsF metrics(pillFont(size));
    if (metrics.horizontalAdvance(text) <= textWidth) return {size, text};
    // The width can be negative when the pill is narrower than its two insets, hence the clamp to
    // zero.
    return {size, metrics.elidedText(text, Qt::ElideRight, std::max(0.0, textWidth))};
}

LauncherShortcutPill::Fit LauncherShortcutPill::currentFit() const {
    return fit(text_, look_.fontSize, width() - 2.0 * look_.inset);
}

QSize LauncherShortcutPill::sizeHint() const {
    const double text = QFontMetricsF(pillFont(look_.fontSize)).horizontalAdvance(text_);
    // Rounded up, because a hint even a fraction too narrow would make fit shrink text that should
    // appear at full size.
    return QSize(qCeil(text + 2 * look_.inset), look_.height);
}

QSize LauncherShortcutPill::minimumSizeHint() const {
    // Leaves 8 points for text, so a tight layout can squeeze the pill well below its natural
    // width.
    return QSize(2 * look_.inset + 8, look_.height);
}

void LauncherShortcutPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, look_.fill);
    painter.setPen(QPen(look_.stroke, 1));
    painter.drawPath(shape);
    const Fit shown = currentFit();
    painter.setFont(pillFont(shown.fontSize));
    painter.setPen(look_.text);
    painter.drawText(box.adjusted(look_.inset, 0, -look_.inset, 0),
                     Qt::AlignCenter | Qt::TextSingleLine, shown.shown);
}

}  // namespace nuvek
