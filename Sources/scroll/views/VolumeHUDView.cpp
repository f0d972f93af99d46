/*
 * Paints a volume percentage as a centred label above a level bar on a rounded plate. setVolume
 * keeps the number as given and asks for a repaint; the label and the bar each apply their own
 * limits when drawn, so 130 reads "130%" over a full bar.
 */
#include "scroll/views/VolumeHUDView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/Theme.h"

namespace nuvek {

namespace {

// The system's teal, as the level bar has always shown it.
QColor levelColour() {
    return QColor(48, 176, 199);
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

VolumeHUDView::VolumeHUDView(QWidget* parent) : QWidget(parent) {
    setFixedSize(220, 76);
    setAttribute(Qt::WA_TranslucentBackground);
}

void VolumeHUDView::setVolume(double percent) {
    volume_ = percent;
    update();
}

// The symbol follows the unrounded value: 0.4 gets the sounding speaker beside "0%". NaN and the
// infinities read as 0.
QString VolumeHUDView::text(double percent) {
    const char32_t symbol = percent <= 0 ? U'\U0001F507' : U'\U0001F50A';
    const double whole = std::isfinite(percent) ? std::round(percent) : 0;
    return QString::fromUcs4(&symbol, 1) + "  " + QString::number(whole, 'f', 0) + "%";
}

void VolumeHUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillPath(rounded(bounds, 22), Theme::black(0.76));

    painter.setFont(Theme::font(24, QFont::Bold));
    painter.setPen(Theme::white());
    const QString label = text(volume_);
    const QFontMetricsF metrics(painter.font());
    const double textWidth = metrics.horizontalAdvance(label);
    // drawText places the baseline, so the ascent is added to put the top of the text 14 below the
    // plate's edge.
    painter.drawText(QPointF((bounds.width() - textWidth) / 2, 14 + metrics.ascent()), label);

    const QRectF track(24, 52, bounds.width() - 48, 8);
    painter.fillPath(rounded(track, 4), Theme::white(0.22));
    // std::clamp would let NaN through, hence the finite test. At 50 the fraction is 0.5 and the
    // bar fills 86 of the track's 172.
    const double fraction = std::isfinite(volume_) ? std::clamp(volume_ / 100, 0.0, 1.0) : 0.0;
    const double level = track.width() * fraction;
    if (level > 0)
        painter.fillPath(rounded(QRectF(track.x(), track.y(), level, 8), 4), levelColour());
}

}  // namespace nuvek
