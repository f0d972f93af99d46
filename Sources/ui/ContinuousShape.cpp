#include "ui/ContinuousShape.h"

#include <algorithm>

namespace nuvek {

namespace {

// How far the continuous corner reaches along each edge, in radii.
constexpr double reach = 1.52866483;

struct Corner {
    QPointF point;
    QPointF along;  // unit vector of the edge arriving at the corner
    QPointF away;   // unit vector of the edge leaving it
};

QPointF at(const Corner& corner, double r, double back, double out) {
    return corner.point - corner.along * (back * r) + corner.away * (out * r);
}

void addCorner(QPainterPath& path, const Corner& c, double r) {
    path.lineTo(at(c, r, reach, 0));
    path.cubicTo(at(c, r, 1.08849323, 0), at(c, r, 0.86840689, 0),
                 at(c, r, 0.63149399, 0.07491100));
    path.cubicTo(at(c, r, 0.37282392, 0.16906001), at(c, r, 0.16906001, 0.37282392),
                 at(c, r, 0.07491100, 0.63149399));
    path.cubicTo(at(c, r, 0, 0.86840689), at(c, r, 0, 1.08849323), at(c, r, 0, reach));
}

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double shortest = std::min(rect.width(), rect.height());
    if (radius <= 0 || shortest <= 0) {
        path.addRect(rect);
        return path;
    }
    if (radius * reach > shortest / 2) {
        const double round = std::min(radius, shortest / 2);
        path.addRoundedRect(rect, round, round);
        return path;
    }
    const Corner corners[] = {
        {rect.topRight(), {1, 0}, {0, 1}},
        {rect.bottomRight(), {0, 1}, {-1, 0}},
        {rect.bottomLeft(), {-1, 0}, {0, -1}},
        {rect.topLeft(), {0, -1}, {1, 0}},
    };
    path.moveTo(rect.left() + radius * reach, rect.top());
    for (const Corner& corner : corners) addCorner(path, corner, radius);
    path.closeSubpath();
    return path;
}

namespace {

// Whether the rows of `band`, and the pixel each side that antialiasing or a pen may touch, lie
// between the corners, where the shape is a rectangle. A fallen-back round corner reaches less.
bool clearOfCorners(const QRectF& rect, double radius, const QRectF& band) {
    const double corner = std::max(radius, 0.0) * reach;
    return band.top() - 1 >= rect.top() + corner && band.bottom() + 1 <= rect.bottom() - corner;
}

}  // namespace

QPainterPath continuousRoundedRectRows(const QRectF& rect, double radius, const QRectF& band) {
    if (!clearOfCorners(rect, radius, band)) return continuousRoundedRect(rect, radius);
    QPainterPath rows;
    rows.addRect(QRectF(rect.left(), band.top() - 1, rect.width(), band.height() + 2));
    return rows;
}

QPainterPath continuousRoundedOutlineRows(const QRectF& rect, double radius, const QRectF& band) {
    if (!clearOfCorners(rect, radius, band)) return continuousRoundedRect(rect, radius);
    QPainterPath sides;
    for (const double x : {rect.left(), rect.right()}) {
        sides.moveTo(x, band.top() - 1);
        sides.lineTo(x, band.bottom() + 1);
    }
    return sides;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double round = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, round, round);
    return path;
}

}  // namespace nuvek
