#include "launcher/views/LauncherHeaderMetric.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double inset = 9;
constexpr double spacing = 5;
constexpr double symbolSide = 11;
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

void LauncherHeaderMetric::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    updateGeometry();
    update();
}

QSize LauncherHeaderMetric::sizeHint() const {
    const double width = 2 * inset + symbolSide + 2 * spacing +
                         QFontMetricsF(valueFont()).horizontalAdvance(value_) +
                         QFontMetricsF(titleFont()).horizontalAdvance(title_);
    return QSize(qCeil(width), metricHeight);
}

void LauncherHeaderMetric::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, Theme::white(0.68));
    painter.setPen(QPen(Theme::opacity(Theme::line(), 0.42), 1));
    painter.drawPath(shape);
    double x = inset;
    SystemSymbols::paint(painter, systemImage_.toStdString(),
                         QRectF(x, box.center().y() - symbolSide / 2, symbolSide, symbolSide),
                         Theme::accent());
    x += symbolSide + spacing;
    const double valueWidth = QFontMetricsF(valueFont()).horizontalAdvance(value_);
    painter.setFont(valueFont());
    painter.setPen(Theme::ink());
    painter.drawText(QRectF(x, 0, valueWidth + 1, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value_);
    x += valueWidth + spacing;
    painter.setFont(titleFont());
    painter.setPen(Theme::muted());
    painter.drawText(QRectF(x, 0, box.width() - x, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

}  // namespace nuvek
