/*
 * Draws the recording badge as a tinted capsule with a symbol and a label. The size hint and the
 * painting use the same constants and font, so the capsule fits its content; change them together.
 */
#include "launcher/views/LauncherRecordingBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double badgeInset = 8;
constexpr double badgeSpacing = 5;
constexpr double badgeSymbolSide = 11;
constexpr int badgeHeight = 28;

// Both measuring and painting take the font from here, so the hinted width matches the drawn text.
QFont badgeFont() {
    return Theme::font(10, QFont::Bold);
}

}  // namespace

LauncherRecordingBadge::LauncherRecordingBadge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(badgeHeight);
    setAccessibleName(text());
    SystemSymbols::tag(this, "record.circle.fill");
}

// The width is rounded up so the text isn't cut: a 30.2-point text gives 16 + 11 + 5 + 30.2 =
// 62.2, hence 63.
QSize LauncherRecordingBadge::sizeHint() const {
    const double width = 2 * badgeInset + badgeSymbolSide + badgeSpacing +
                         QFontMetricsF(badgeFont()).horizontalAdvance(text());
    return QSize(qCeil(width), badgeHeight);
}

void LauncherRecordingBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, Theme::opacity(Theme::accent(), 0.12));
    painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.25), 1));
    painter.drawPath(shape);
    const QRectF symbol(badgeInset, box.center().y() - badgeSymbolSide / 2, badgeSymbolSide,
                        badgeSymbolSide);
    SystemSymbols::paint(painter, "record.circle.fill", symbol, Theme::accent());
    painter.setFont(badgeFont());
    painter.setPen(Theme::accent());
    // The symbol spans x 8 to 19, so the text starts at 24. Its rectangle runs past the right
    // edge, which is harmless because the text is left-aligned.
    painter.drawText(QRectF(symbol.right() + badgeSpacing, 0, box.width(), box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace nuvek
