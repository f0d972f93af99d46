/*
 * Paints a checkable button as a sliding switch. QAbstractButton keeps the checked state and
 * handles clicks and keys; the code here turns that state, along with enabled and focus, into a
 * picture. knobCentre() and paintEvent() compute the same track from the same insets, so a
 * geometry change must be made in both.
 */
#include "ui/controls/SwitchToggle.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double trackInset = 1;
constexpr double knobInset = 2;

}  // namespace

SwitchToggle::SwitchToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QPointF SwitchToggle::knobCentre() const {
    const QRectF track = QRectF(rect()).adjusted(trackInset, trackInset, -trackInset, -trackInset);
    // In the 38 x 22 widget the track spans x 1 to 37 and is 20 high, so the radius is 10 - 2 = 8.
    // The centre is then at x = 1 + 2 + 8 = 11 when off and 37 - 2 - 8 = 27 when on, with y = 11.
    const double radius = track.height() / 2 - knobInset;
    const double x =
        isChecked() ? track.right() - knobInset - radius : track.left() + knobInset + radius;
    return {x, track.center().y()};
}

void SwitchToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity stays on the painter, so it dims everything drawn below.
    if (!isEnabled()) painter.setOpacity(0.5);

    const QRectF track = QRectF(rect()).adjusted(trackInset, trackInset, -trackInset, -trackInset);
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    if (isChecked()) {
        painter.fillPath(capsule, Theme::accent());
    } else {
        painter.fillPath(capsule, Theme::rgb(0.86, 0.88, 0.89));
        painter.setPen(QPen(Theme::hairline(), 1));
        painter.drawPath(capsule);
    }

    const double radius = track.height() / 2 - knobInset;
    const QPointF centre = knobCentre();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::black(0.12));
    // A slightly larger dark disc, shifted down by 0.6, goes first so that the white knob leaves
    // only a thin shaded rim visible.
    painter.drawEllipse(centre + QPointF(0, 0.6), radius + 0.4, radius + 0.4);
    painter.setBrush(Theme::white());
    painter.drawEllipse(centre, radius, radius);

    if (hasFocus()) {
        QPainterPath ring;
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        ring.addRoundedRect(outer, outer.height() / 2, outer.height() / 2);
        // The brush is still the knob's white; without clearing it, drawPath() would fill the ring
        // and cover the switch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::opacity(Theme::accent(), 0.5), 1.5));
        painter.drawPath(ring);
    }
}

}  // namespace nuvek
