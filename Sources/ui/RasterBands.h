#pragma once

namespace nuvek {

// Qt's raster engine hands a fill or a blend of about 96 rows or more to its thread pool in
// slices. For what one widget paints (a card's shadow, a window's backdrop) waking the pool's
// threads and waiting for them costs several times the work, and a frame does it dozens of
// times. Painting in bands of at most this many rows keeps the work on the painting thread.
constexpr int rasterBandRows = 64;

}  // namespace nuvek
