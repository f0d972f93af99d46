#pragma once

#include <QPainterPath>
#include <QRectF>

namespace nuvek {

// Rounded rectangles with continuous corners: the curvature eases into the straight edges
// instead of jumping as with a circular arc. A radius of 0 gives a plain rectangle; a radius
// too large for the rectangle falls back to the largest round corner that fits.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
// What of continuousRoundedRect(rect, radius) the rows of `band` need, for painting in bands
// (RasterBands.h): a band clear of the corners gets a plain rectangle, or for stroking the outline
// its two straight sides, which Qt rasterises far faster than the whole outline once per band; a
// band that meets a corner gets the whole shape. Drawn clipped to the band, either gives the same
// pixels.
QPainterPath continuousRoundedRectRows(const QRectF& rect, double radius, const QRectF& band);
QPainterPath continuousRoundedOutlineRows(const QRectF& rect, double radius, const QRectF& band);
// Both short ends half circles.
QPainterPath capsule(const QRectF& rect);

}  // namespace nuvek
