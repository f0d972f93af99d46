#pragma once

#include <QRectF>

class QPainter;

namespace nuvek {

// The window backdrop: a pale diagonal gradient with a blue-green glow band, 96 points tall,
// along the top edge whatever the height. Opaque: a view painting it needs nothing behind.
struct AppBackdrop {
    static constexpr double glowHeight = 96;
    static void paint(QPainter& painter, const QRectF& rect);
};

}  // namespace nuvek
