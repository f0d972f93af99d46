#pragma once

#include <QPainterPath>
#include <QRectF>

namespace nuvek {

// Rounded rectangles with continuous corners: the curvature eases into the straight edges
// instead of jumping as with a circular arc. A radius of 0 gives a plain rectangle; a radius
// too large for the rectangle falls back to the largest round corner that fits.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
// Both short ends half circles.
QPainterPath capsule(const QRectF& rect);

}  // namespace nuvek
