#pragma once

#include <functional>

class QPainter;
class QPointF;
class QRectF;

namespace nuvek {

// Qt's raster engine hands a fill or a blend of about 96 spans or more (a span is a run of one
// row) to its thread pool in slices. For what one widget paints (a card, its shadow, a window's
// backdrop) waking the pool's threads and waiting for them costs several times the work, and a
// frame does it dozens of times. Painting in bands of at most this many rows keeps the work on
// the painting thread.
constexpr int rasterBandRows = 64;
// An antialiased path gives a row two or three spans (its edges, their rounded corners).
constexpr int pathBandRows = 24;

// Whether `at` falls on a whole device pixel, the painter untransformed but for a move.
bool atWholePixels(const QPainter& painter, const QPointF& at);

// Runs `draw` once for each band of `area`'s rows, clipped to it (within any clip the painter
// has), so that its fills stay on the painting thread at the cost of rasterising its paths once
// per band. The bands meet on whole device pixels and antialiasing does not see the clip, so the
// pixels are those of one call; a painter that is scaled or stands between pixels draws once.
// Where an antialiased curve runs nearly level (a rounded corner's top) a row can hold more than
// a few spans, so a band there may still reach the pool.
void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& draw);
// The same, `draw` told the rows it paints (all of `area` when it draws once), so that it can hand
// Qt only the part of its shapes those rows hold.
void paintInBands(QPainter& painter, const QRectF& area,
                  const std::function<void(const QRectF& band)>& draw);

}  // namespace nuvek
