/*
 * Paints a small capsule with a symbol, a value and a title, sized to fit its text. The capsule
 * and symbol come from a cached drawing, while the two texts are drawn fresh on top at each paint.
 * sizeHint and paintEvent build on the same constants and fonts, so a change to the horizontal
 * arrangement has to be made in both.
 */
#include "launcher/views/LauncherHeaderMetric.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double metricInset = 9;
constexpr double metricSpacing = 5;
constexpr double metricSymbolSide = 11;
constexpr int metricHeight = 28;

QFont valueFont() {
    return Theme::font(12, QFont::DemiBold);
}
QFont titleFont() {
    return Theme::font(11, QFont::Medium);
}

}  // namespace

LauncherHeaderMetric::LauncherHeaderMetric(const QString& value, const QString& title,
                                           const QString& systemImage, QWidget* parent)
    : QWidget(parent), value_(value), title_(title), systemImage_(systemImage) {
    setFixedHeight(metricHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    SystemSymbols::tag(this, systemImage.toStdString());
}

// The width depends on the value, so the layout must ask for sizeHint again; the repaint alone
// would draw the new text in the old width. An equal value returns early and costs neither.
void LauncherHeaderMetric::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    updateGeometry();
    update();
}

QSize LauncherHeaderMetric::sizeHint() const {
    // The fixed part is 18 + 11 + 10 = 39: an inset at each end, the symbol, and a gap on either
    // side of the value. The two text widths come on top.
    const double width = 2 * metricInset + metricSymbolSide + 2 * metricSpacing +
                         QFontMetricsF(valueFont()).horizontalAdvance(value_) +
                         QFontMetricsF(titleFont()).horizontalAdvance(title_);
    return QSize(qCeil(width), metricHeight);
}

void LauncherHeaderMetric::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box(rect());
    // The capsule and the symbol are drawn once per size and copied: the page repaints the
    // metrics with every keystroke, and their antialiased outlines cost more than the text.
    painter.drawPixmap(
        0, 0,
        cachedDrawing(QStringLiteral("launcher-header-metric:%1").arg(systemImage_), box.size(),
                      devicePixelRatioF(), [&](QPainter& still) {
                          // Insetting by half a unit keeps the one-unit outline, which is centred
                          // on the path, wholly inside the box.
                          const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
                          still.fillPath(shape, Theme::white(0.68));
                          still.setPen(QPen(Theme::opacity(Theme::line(), 0.42), 1));
                          still.drawPath(shape);
                          SystemSymbols::paint(
                              still, systemImage_.toStdString(),
                              QRectF(metricInset, box.center().y() - metricSymbolSide / 2,
                                     metricSymbolSide, metricSymbolSide),
                              Theme::accent());
                      }));
    // The value starts at 9 + 11 + 5 = 25, just past the symbol painted in the cached drawing.
    double x = metricInset + metricSymbolSide + metricSpacing;
    const double valueWidth = QFontMetricsF(valueFont()).horizontalAdvance(value_);
    painter.setFont(valueFont());
    painter.setPen(Theme::ink());
    // The extra unit gives the text a little room beyond its measured advance; x moves on by the
    // advance alone, so the gap to the title stays at metricSpacing.
    painter.drawText(QRectF(x, 0, valueWidth + 1, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value_);
    x += valueWidth + metricSpacing;
    painter.setFont(titleFont());
    painter.setPen(Theme::muted());
    // The title's box runs to the widget's right edge, but at the sizeHint width the left-aligned
    // text ends about metricInset before it.
    painter.drawText(QRectF(x, 0, box.width() - x, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

}  // namespace nuvek
