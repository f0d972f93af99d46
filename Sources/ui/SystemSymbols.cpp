/*
 * Draws named icons as vector paths in a single colour. A name is found by binary search in a
 * sorted table whose entries are small functions; the chosen one draws on a Canvas, which carries
 * the painter and the colour. Painting maps the drawing box onto the largest centred square of the
 * target and restores the painter afterwards, and the pixmap and icon makers go through that same
 * painting step. The path helpers only build geometry; the entries decide what is stroked, filled
 * or cut out. An unknown name draws a placeholder.
 */
#include "ui/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "ui/ContinuousShape.h"

namespace nuvek {

namespace {

// Drawings work in a 24 x 24 box; strokes are 2 units wide unless said otherwise.
class Canvas {
  public:
    // The painter is held by reference and must outlive the canvas; the colour is a copy.
    Canvas(QPainter& painter, const QColor& color) : painter_(painter), color_(color) {}

    // The width is in box units and grows with the painter's scale: at a side of 48 points a width
    // of 2 becomes 4 points. Round caps reach half the width beyond the end points, so lines near
    // the edge of the box need that margin.
    void stroke(const QPainterPath& path, double width = 2, double opacity = 1) {
        QPen pen(faded(opacity), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter_.strokePath(path, pen);
    }
    // The path's own fill rule applies. Qt's default is odd-even, under which an area covered by
    // two subpaths becomes a hole, so overlapping parts are joined with united before they are
    // filled.
    void fill(const QPainterPath& path, double opacity = 1) {
        painter_.fillPath(path, faded(opacity));
    }

  private:
    // Multiplies the alpha instead of replacing it, so a translucent colour keeps its proportions:
    // alpha 0.5 at opacity 0.6 gives 0.3. It changes a copy, which leaves the colour intact for
    // the next stroke or fill.
    QColor faded(double opacity) const {
        QColor color = color_;
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }
    QPainter& painter_;
    QColor color_;
};

// An open path with no area: it has to be stroked, or turned into an area by outline, to show.
QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    // The first point must be a moveTo, because lineTo on an empty path would begin at the origin
    // and add a stray line from there. An empty list gives an empty path.
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
        first = false;
    }
    return path;
}
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = polyline(points);
    // Closing adds the edge back to the first point and makes that corner a join like the others,
    // not two separate line ends.
    path.closeSubpath();
    return path;
}
// The radius is that of the path; a stroke adds half its width. A radius of 9.5 stroked 2 wide
// reaches 10.5 from the centre, a little more than a filled disc of radius 10.
QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}
QPainterPath rounded(double x, double y, double w, double h, double r) {
    return continuousRoundedRect(QRectF(x, y, w, h), r);
}
QPainterPath rect(double x, double y, double w, double h) {
    QPainterPath path;
    path.addRect(QRectF(x, y, w, h));
    return path;
}
// A star with four long points (up, right, down, left) and its waist `inner` from the centre.
QPainterPath fourPointStar(QPointF centre, double outer, double inner) {
    const double x = centre.x();
    const double y = centre.y();
    // The inner value is an offset on both axes. With centre (10, 12), outer 9 and inner 1.6, the
    // path starts at the top point (10, 3), goes on to the waist point (11.6, 10.4) and then to
    // the right point (19, 12).
    return polygon({{x, y - outer},
                    {x + inner, y - inner},
                    {x + outer, y},
                    {x + inner, y + inner},
                    {x, y + outer},
                    {x - inner, y + inner},
                    {x - outer, y},
                    {x - inner, y - inner}});
}
// A stroke turned into an area, so it can be cut out of a filled shape.
QPainterPath outline(const QPainterPath& path, double width) {
    // Path subtraction treats an open line as if it were closed, so cutting out a bare check mark
    // would remove a triangle. The stroker gives the area that a pen of this width would cover.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}
// Angles follow Qt: zero is at three o'clock and positive degrees run counterclockwise. Start 0
// with sweep 180 is therefore the upper half of the circle, and start 180 with sweep 180 the lower
// half.
QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Moves to the start of the arc first; arcTo would otherwise join it to the origin with a
    // straight line.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    return path;
}
QPainterPath checkPath() {
    return polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}});
}
// The inset is the distance from the edges of the box, so a larger value makes a smaller cross: 6
// spans 6 to 18, and 8.5 spans 8.5 to 15.5.
QPainterPath xPath(double inset) {
    QPainterPath path = line({inset, inset}, {24 - inset, 24 - inset});
    path.addPath(line({24 - inset, inset}, {inset, 24 - inset}));
    return path;
}
// The half value is the length of one arm. Around (18.5, 17.5) with 3.5, the sign spans 15 to 22
// across and 14 to 21 down.
QPainterPath plusPath(QPointF centre, double half) {
    QPainterPath path = line({centre.x() - half, centre.y()}, {centre.x() + half, centre.y()});
    path.addPath(line({centre.x(), centre.y() - half}, {centre.x(), centre.y() + half}));
    return path;
}
QPainterPath commandPath(double inset) {
    // Four loops joined by a square.
    const double a = inset + 3.2;
    const double b = 24 - inset - 3.2;
    QPainterPath path;
    // With inset 3 the loop centres lie at 6.2 and 17.8, and the square runs from 9.2 to 14.8. Its
    // corners stay about 1.24 short of the circles, so it is the pen that joins them: a stroke 1.8
    // wide covers 0.9 from both sides and closes the gap.
    path.addRect(QRectF(QPointF(a + 3, a + 3), QPointF(b - 3, b - 3)));
    for (const QPointF centre : {QPointF(a, a), QPointF(b, a), QPointF(a, b), QPointF(b, b)}) {
        path.addEllipse(centre, 3, 3);
    }
    return path;
}
QPainterPath gearPath(int teeth, double outer, double inner) {
    QPainterPath path;
    const QPointF centre(12, 12);
    // A tooth takes four steps: two points on the outer radius, then two on the inner one, with
    // straight flanks between them. Eight teeth make 32 steps of 11.25 degrees.
    const int steps = teeth * 4;
    // The last step is a full turn and lands on the first point again, on the outer radius because
    // steps is a multiple of four. This draws the flank up to the first tooth.
    for (int i = 0; i <= steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        const double radius = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}
// The two knobs overlap the top and right edges of the body. Uniting them leaves a single outer
// contour, so the stroked icon shows no seams and the filled one no holes.
QPainterPath puzzlePath() {
    QPainterPath path = rounded(4, 7, 14, 13, 2);
    path = path.united(circle({11, 6.5}, 2.6));
    path = path.united(circle({18.5, 13.5}, 2.6));
    return path;
}
QPainterPath keyboardBody() {
    return rounded(2, 6, 20, 13, 2.5);
}
// The top left key is at (4.6, 8.6). Columns are 3.3 apart and keys 1.8 wide, so the fifth ends at
// 19.6, inside the body's right edge at 22. The keys and the long bar below do not overlap, which
// keeps them solid under the odd-even rule.
QPainterPath keyboardKeys() {
    QPainterPath path;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col)
            path.addRect(QRectF(4.6 + col * 3.3, 8.6 + row * 3, 1.8, 1.6));
    }
    path.addRect(QRectF(7.5, 15, 9, 1.6));
    return path;
}
// The second circle bites into the upper right of the first and leaves a crescent low on the left,
// with room for the two letters drawn beside it.
QPainterPath moonPath() {
    return circle({10, 13}, 7.5).subtracted(circle({14.5, 9}, 6.5));
}
QPainterPath zPath(double x, double y, double s) {
    return polyline({{x, y}, {x + s, y}, {x, y + s}, {x + s, y + s}});
}
QPainterPath arrowHead(QPointF tip, QPointF direction, double size) {
    // Only the angle of the direction counts, as its length is divided out; it must not be zero,
    // or the division has no valid result.
    const double length = std::hypot(direction.x(), direction.y());
    const QPointF d = direction / length;
    const QPointF n(-d.y(), d.x());
    // The barbs go back and sideways by the same amount, so they stand at 45 degrees to the shaft.
    // For tip (12, 16.5), direction (0, 1) and size 3.6 the ends are (8.4, 12.9) and (15.6, 12.9).
    return polyline({tip - d * size + n * size, tip, tip - d * size - n * size});
}

using Drawing = void (*)(Canvas&);

// Sorted by name for lookup.
constexpr std::pair<std::string_view, Drawing> table[] = {
    {"app", [](Canvas& c) { c.stroke(rounded(4, 4, 16, 16, 4.5)); }},
    {"app.badge",
     [](Canvas& c) {
         c.stroke(rounded(3, 5, 15, 15, 4.2));
         c.fill(circle({18.5, 5.5}, 3.6));
     }},
    {"app.dashed",
     [](Canvas& c) {
         // Canvas::stroke draws solid lines only, so the dashes are made into areas here and
         // filled. Flat caps keep the gaps at their full length; round ones would reach into them
         // from both sides.
         QPainterPathStroker dashes;
         dashes.setWidth(1.8);
         dashes.setCapStyle(Qt::FlatCap);
         dashes.setDashPattern(QList<qreal>{2.0, 1.4});
         c.fill(dashes.createStroke(rounded(4, 4, 16, 16, 4.5)));
     }},
    {"arrow.clockwise",
     [](Canvas& c) {
         // The negative sweep runs clockwise from 100 degrees to -190, which is the same as 170,
         // and leaves a gap of 70 degrees at the upper left.
         c.stroke(arc({12, 13}, 7.5, 100, -290));
         c.stroke(arrowHead({13.3, 5.6}, {1, 0.1}, 3));
     }},
    {"arrow.down.app",
     [](Canvas& c) {
         c.stroke(rounded(3.5, 3.5, 17, 17, 4.5), 1.8, 0.55);
         c.stroke(line({12, 7}, {12, 16.5}));
         c.stroke(arrowHead({12, 16.5}, {0, 1}, 3.6));
     }},
    {"arrow.down.circle.fill",
     [](Canvas& c) {
         // Shaft and head are gathered in one path, turned into an area and cut from the disc. The
         // arrow is thus a hole through which the background shows, and the icon needs no second
         // colour. The other symbols cut from a disc work the same way.
         QPainterPath arrow = line({12, 6.5}, {12, 17});
         arrow.addPath(arrowHead({12, 17}, {0, 1}, 4.5));
         c.fill(circle({12, 12}, 10).subtracted(outline(arrow, 2.2)));
     }},
    {"arrow.down.doc.fill",
     [](Canvas& c) {
         QPainterPath arrow = line({12, 8}, {12, 17});
         arrow.addPath(arrowHead({12, 17}, {0, 1}, 3.5));
         c.fill(polygon({{5, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {5, 21.5}})
                    .subtracted(outline(arrow, 2)));
     }},
    {"arrow.up.arrow.down.circle.fill",
     [](Canvas& c) {
         QPainterPath arrows = line({9, 17}, {9, 7});
         arrows.addPath(arrowHead({9, 7}, {0, -1}, 3));
         arrows.addPath(line({15, 7}, {15, 17}));
         arrows.addPath(arrowHead({15, 17}, {0, 1}, 3));
         c.fill(circle({12, 12}, 10).subtracted(outline(arrows, 1.9)));
     }},
    {"arrow.up.circle.fill",
     [](Canvas& c) {
         QPainterPath arrow = line({12, 17.5}, {12, 7});
         arrow.addPath(arrowHead({12, 7}, {0, -1}, 4.5));
         c.fill(circle({12, 12}, 10).subtracted(outline(arrow, 2.2)));
     }},
    {"arrow.up.left.and.arrow.down.right",
     [](Canvas& c) {
         c.stroke(line({5, 5}, {10.5, 10.5}));
         c.stroke(polyline({{5, 10.5}, {5, 5}, {10.5, 5}}));
         c.stroke(line({19, 19}, {13.5, 13.5}));
         c.stroke(polyline({{19, 13.5}, {19, 19}, {13.5, 19}}));
     }},
    {"arrow.up.right.square",
     [](Canvas& c) {
         c.stroke(rounded(3, 3, 18, 18, 4), 1.8);
         c.stroke(line({8.5, 15.5}, {15.5, 8.5}), 2);
         c.stroke(polyline({{10, 8.5}, {15.5, 8.5}, {15.5, 14}}), 2);
     }},
    {"bolt.fill",
     [](Canvas& c) {
         c.fill(polygon({{13.5, 2}, {5, 13.5}, {11, 13.5}, {9.5, 22}, {19, 9.5}, {12.8, 9.5}}));
     }},
    {"bubble.left.and.text.bubble.right.fill",
     [](Canvas& c) {
         c.fill(rounded(2, 3, 12, 9, 3).united(polygon({{4, 11}, {4, 14.5}, {8, 11}})), 0.55);
         QPainterPath text = line({13.5, 12.5}, {18.5, 12.5});
         text.addPath(line({13.5, 15.2}, {17, 15.2}));
         // Body and tail overlap between 17.5 and 18.5. They are united into one shape first, and
         // the two text lines are then cut out of the result.
         const QPainterPath right =
             rounded(10, 9, 12, 9.5, 3).united(polygon({{20, 17.5}, {20, 21}, {16.5, 17.5}}));
         c.fill(right.subtracted(outline(text, 1.5)));
     }},
    {"camera.viewfinder",
     [](Canvas& c) {
         c.stroke(polyline({{3, 8}, {3, 3}, {8, 3}}), 1.8);
         c.stroke(polyline({{16, 3}, {21, 3}, {21, 8}}), 1.8);
         c.stroke(polyline({{21, 16}, {21, 21}, {16, 21}}), 1.8);
         c.stroke(polyline({{8, 21}, {3, 21}, {3, 16}}), 1.8);
         c.stroke(rounded(6.5, 8.5, 11, 8, 2), 1.6);
         c.stroke(polyline({{9.5, 8.5}, {10.5, 7}, {13.5, 7}, {14.5, 8.5}}), 1.4);
         c.stroke(circle({12, 12.5}, 2.2), 1.5);
     }},
    {"capslock.fill",
     [](Canvas& c) {
         c.fill(polygon({{12, 2.5}, {21, 12}, {16, 12}, {16, 16}, {8, 16}, {8, 12}, {3, 12}}));
         c.fill(rect(8, 18, 8, 3));
     }},
    {"character.cursor.ibeam",
     [](Canvas& c) {
         c.stroke(polyline({{2.5, 18}, {7, 6}, {11.5, 18}}), 1.9);
         c.stroke(line({4.3, 14}, {9.7, 14}), 1.7);
         c.stroke(line({17, 4}, {17, 20}), 1.8);
         c.stroke(line({14.5, 4}, {19.5, 4}), 1.6);
         c.stroke(line({14.5, 20}, {19.5, 20}), 1.6);
     }},
    {"checkmark", [](Canvas& c) { c.stroke(checkPath(), 2.6); }},
    {"checkmark.circle.fill",
     [](Canvas& c) {
         c.fill(circle({12, 12}, 10).subtracted(outline(checkPath(), 2.4)));
     }},
    {"chevron.down",
     [](Canvas& c) {
         c.stroke(polyline({{6, 9}, {12, 15}, {18, 9}}), 2.6);
     }},
    {"command", [](Canvas& c) { c.stroke(commandPath(3), 1.8); }},
    {"command.square.fill",
     [](Canvas& c) { c.fill(rounded(2, 2, 20, 20, 5).subtracted(outline(commandPath(6), 1.6))); }},
    {"display",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 12.5, 2));
         c.stroke(line({12, 16.5}, {12, 20}));
         c.stroke(line({8, 20.5}, {16, 20.5}));
     }},
    {"doc.on.clipboard",
     [](Canvas& c) {
         c.stroke(rounded(5, 4, 14, 17.5, 2.5), 1.8);
         c.fill(rounded(9, 2.5, 6, 3.5, 1.2));
         c.stroke(line({8.5, 11}, {15.5, 11}), 1.5, 0.7);
         c.stroke(line({8.5, 14.5}, {15.5, 14.5}), 1.5, 0.7);
         c.stroke(line({8.5, 18}, {13, 18}), 1.5, 0.7);
     }},
    {"doc.on.doc",
     [](Canvas& c) {
         const QPainterPath front = rounded(8.5, 7, 11.5, 14.5, 2);
         // The area taken away is the front sheet grown by 1.5 on all sides: (8.5, 7) becomes (7,
         // 5.5), and 11.5 by 14.5 becomes 14.5 by 17.5. The rear sheet thus stops short of the
         // front one, and a gap of 0.6 remains beside the front stroke, which reaches out 0.9.
         c.fill(outline(rounded(4.5, 3, 11.5, 14.5, 2), 1.8)
                    .subtracted(rounded(7, 5.5, 14.5, 17.5, 3)));
         c.stroke(front, 1.8);
     }},
    {"doc.on.doc.fill",
     [](Canvas& c) {
         // The same cut as in the unfilled symbol. The front sheet has no stroke here, so the
         // whole 1.5 stays visible as the gap.
         c.fill(outline(rounded(4.5, 3, 11.5, 14.5, 2), 1.8)
                    .subtracted(rounded(7, 5.5, 14.5, 17.5, 3)));
         c.fill(rounded(8.5, 7, 11.5, 14.5, 2));
     }},
    {"doc.text.magnifyingglass",
     [](Canvas& c) {
         // The page outline is left open at the lower right, from (18.5, 10.5) round to (11,
         // 21.5), to make room for the magnifying glass.
         c.stroke(polyline({{18.5, 10.5}, {18.5, 7}, {14, 2.5}, {5, 2.5}, {5, 21.5}, {11, 21.5}}),
                  1.8);
         c.stroke(line({8, 8}, {13, 8}), 1.4, 0.7);
         c.stroke(line({8, 11.5}, {12, 11.5}), 1.4, 0.7);
         c.stroke(circle({15.5, 15.5}, 3.5), 1.8);
         // The handle starts at (18, 18), about 3.54 from the centre of the lens and so on its rim
         // of radius 3.5.
         c.stroke(line({18, 18}, {21, 21}), 2.2);
     }},
    {"escape",
     [](Canvas& c) {
         // Runs clockwise from 135 degrees to -135 and leaves the left quarter open. The arc
         // begins near (7.7, 7.7), a point on the diagonal shaft drawn next, so the two strokes
         // meet.
         c.stroke(arc({13, 13}, 7.5, 135, -270), 1.9);
         c.stroke(line({11, 11}, {4.5, 4.5}), 1.9);
         c.stroke(polyline({{4.5, 9.5}, {4.5, 4.5}, {9.5, 4.5}}), 1.9);
     }},
    {"exclamationmark.triangle.fill",
     [](Canvas& c) {
         // The outline alone is a hollow rim with rounded corners. Uniting it with the plain
         // triangle fills the middle, and the result is a solid triangle with round corners, 1.1
         // larger on all sides.
         QPainterPath triangle = outline(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}), 2.2);
         triangle = triangle.united(polygon({{12, 3}, {22, 20.5}, {2, 20.5}}));
         QPainterPath mark = outline(line({12, 8.8}, {12, 13.6}), 2.4);
         // The bar with its round cap ends at 14.8 and the dot begins at 15.85. As they do not
         // overlap, addPath is enough to cut both in one go.
         mark.addPath(circle({12, 17.2}, 1.35));
         c.fill(triangle.subtracted(mark));
     }},
    {"face.smiling",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 9.5));
         c.fill(circle({8.8, 9.8}, 1.4));
         c.fill(circle({15.2, 9.8}, 1.4));
         // From 200 degrees through the lowest point at 270 to 340, which gives an upward-curving
         // mouth.
         c.stroke(arc({12, 12.5}, 5, 200, 140));
     }},
    {"figure.stand",
     [](Canvas& c) {
         c.fill(circle({12, 4.2}, 2.3));
         c.stroke(line({12, 8.5}, {12, 15}), 2.6);
         c.stroke(polyline({{7, 11.5}, {12, 9}, {17, 11.5}}));
         c.stroke(polyline({{9, 21.5}, {12, 15}, {15, 21.5}}));
     }},
    {"folder",
     [](Canvas& c) {
         c.stroke(polygon({{3, 5.5}, {9.5, 5.5}, {11.5, 8}, {21, 8}, {21, 19}, {3, 19}}), 1.8);
         c.stroke(line({3, 10.5}, {21, 10.5}), 1.4, 0.6);
     }},
    {"folder.badge.plus",
     [](Canvas& c) {
         c.stroke(polygon({{2.5, 6}, {8.5, 6}, {10.5, 8}, {19, 8}, {19, 19}, {2.5, 19}}));
         c.stroke(plusPath({18.5, 17.5}, 3.5), 2.2);
     }},
    {"function",
     [](Canvas& c) {
         QPainterPath f(QPointF(17, 4.5));
         f.cubicTo(QPointF(13.5, 3), QPointF(12, 5), QPointF(11.4, 8.5));
         f.lineTo(QPointF(9.6, 17.5));
         f.cubicTo(QPointF(9, 20.5), QPointF(7.5, 21.3), QPointF(5.5, 20.5));
         c.stroke(f, 2);
         c.stroke(line({7.5, 10}, {15.5, 10}), 2);
     }},
    {"gearshape",
     [](Canvas& c) {
         c.stroke(gearPath(8, 10, 8), 1.8);
         c.stroke(circle({12, 12}, 3.2), 1.8);
     }},
    {"gearshape.fill",
     [](Canvas& c) {
         c.fill(gearPath(8, 10.5, 8.3).subtracted(circle({12, 12}, 3.2)));
     }},
    {"hand.tap.fill",
     [](Canvas& c) {
         c.stroke(arc({10, 7}, 4.5, 0, 180), 1.5, 0.6);
         // Finger, palm and thumb overlap. As one united shape they are painted once; filled one
         // by one, a translucent colour would be darker where they overlap.
         QPainterPath hand = rounded(8, 5.5, 4, 11, 2);
         hand = hand.united(rounded(8, 11, 11, 10.5, 3.5));
         hand = hand.united(rounded(4.5, 12, 5, 4, 2));
         c.fill(hand);
     }},
    {"hourglass",
     [](Canvas& c) {
         c.stroke(line({6, 3}, {18, 3}), 1.9);
         c.stroke(line({6, 21}, {18, 21}), 1.9);
         c.stroke(polyline({{7.5, 3}, {7.5, 6}, {12, 12}, {7.5, 18}, {7.5, 21}}), 1.7);
         c.stroke(polyline({{16.5, 3}, {16.5, 6}, {12, 12}, {16.5, 18}, {16.5, 21}}), 1.7);
         c.fill(polygon({{9, 19.5}, {12, 15.5}, {15, 19.5}}), 0.7);
     }},
    {"infinity",
     [](Canvas& c) {
         // The lemniscate of Bernoulli, eight units across each loop.
         QPainterPath path;
         constexpr int steps = 96;
         for (int i = 0; i <= steps; ++i) {
             const double t = 2 * std::numbers::pi * i / steps;
             const double d = 1 + std::sin(t) * std::sin(t);
             // The start, t = 0, gives (21, 12), a quarter turn gives the centre (12, 12), and a
             // half turn gives (3, 12). The curve therefore passes through the centre twice in a
             // round, and its last step returns to the start, so the path needs no closing.
             const QPointF point(12 + 9 * std::cos(t) / d, 12 + 9 * std::sin(t) * std::cos(t) / d);
             if (i == 0) {
                 path.moveTo(point);
             } else {
                 path.lineTo(point);
             }
         }
         c.stroke(path, 2.2);
     }},
    {"info.circle",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 9.5));
         c.fill(circle({12, 7.6}, 1.4));
         c.stroke(line({12, 11}, {12, 17}), 2.2);
     }},
    {"keyboard",
     [](Canvas& c) {
         c.stroke(keyboardBody(), 1.8);
         c.fill(keyboardKeys());
     }},
    {"keyboard.badge.ellipsis",
     [](Canvas& c) {
         c.stroke(rounded(2, 4, 17, 12, 2.5), 1.8);
         for (int i = 0; i < 3; ++i) c.fill(circle({14 + i * 3.5, 20}, 1.4));
     }},
    {"keyboard.fill", [](Canvas& c) { c.fill(keyboardBody().subtracted(keyboardKeys())); }},
    {"lock.shield",
     [](Canvas& c) {
         QPainterPath shield({12, 2.5});
         shield.lineTo(19.5, 5.5);
         shield.lineTo(19.5, 11);
         shield.cubicTo(19.5, 16, 16, 19.5, 12, 21.5);
         shield.cubicTo(8, 19.5, 4.5, 16, 4.5, 11);
         shield.lineTo(4.5, 5.5);
         shield.closeSubpath();
         c.stroke(shield, 1.8);
         c.fill(rounded(9, 11.5, 6, 5, 1));
         // The shackle is the upper half of a circle centred on the top edge of the lock body, so
         // its ends at (10, 11.5) and (14, 11.5) rest on that edge.
         c.stroke(arc({12, 11.5}, 2, 0, 180), 1.5);
     }},
    {"magnifyingglass",
     [](Canvas& c) {
         c.stroke(circle({10, 10}, 6.5), 2.2);
         c.stroke(line({15, 15}, {20.5, 20.5}), 2.8);
     }},
    {"magnifyingglass.circle",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 10), 1.8, 0.55);
         c.stroke(circle({11, 11}, 3.8), 1.9);
         c.stroke(line({13.8, 13.8}, {16.8, 16.8}), 2.2);
     }},
    {"memorychip.fill",
     [](Canvas& c) {
         QPainterPath pins;
         for (int i = 0; i < 3; ++i) {
             // Gives 8.5, 12 and 15.5, evenly spaced about the middle. One pass adds a pin on all
             // four sides, ending at the body's edges at 5 and 19.
             const double at = 8.5 + i * 3.5;
             pins.addPath(line({at, 2.5}, {at, 5}));
             pins.addPath(line({at, 19}, {at, 21.5}));
             pins.addPath(line({2.5, at}, {5, at}));
             pins.addPath(line({19, at}, {21.5, at}));
         }
         c.stroke(pins, 1.5);
         c.fill(rounded(5, 5, 14, 14, 2.5).subtracted(rounded(9, 9, 6, 6, 1)));
     }},
    {"mic.fill",
     [](Canvas& c) {
         c.fill(rounded(8.5, 2, 7, 12.5, 3.5));
         // The lower half of a circle of radius 6.5 around (12, 10.5). Its lowest point is (12,
         // 17), where the stem begins.
         c.stroke(arc({12, 10.5}, 6.5, 180, 180));
         c.stroke(line({12, 17}, {12, 21.5}));
     }},
    {"minus.rectangle",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 5, 19, 14, 3));
         c.stroke(line({8, 12}, {16, 12}), 2.2);
     }},
    {"moon.fill",
     [](Canvas& c) {
         c.fill(circle({11, 12}, 8.5).subtracted(circle({16, 7.5}, 7)));
     }},
    {"moon.zzz.fill",
     [](Canvas& c) {
         c.fill(moonPath());
         c.stroke(zPath(15, 2.5, 4), 1.5);
         c.stroke(zPath(19.5, 8, 3), 1.3);
     }},
    {"pause.fill",
     [](Canvas& c) {
         c.fill(rounded(6, 4.5, 4, 15, 1.2));
         c.fill(rounded(14, 4.5, 4, 15, 1.2));
     }},
    {"photo.on.rectangle.angled",
     [](Canvas& c) {
         c.stroke(polygon({{2.5, 7}, {15, 3.5}, {16.2, 7}}), 1.5, 0.55);
         c.stroke(rounded(5, 7.5, 16.5, 12.5, 2), 1.8);
         c.stroke(polyline({{7.5, 17.5}, {11.5, 13}, {14, 15.5}, {16, 13.5}, {19, 17.5}}), 1.5);
         c.fill(circle({16.5, 10.8}, 1.4));
     }},
    {"play.circle.fill",
     [](Canvas& c) {
         // The triangle is already an area, so it is cut directly, without outline, and keeps its
         // sharp corners.
         c.fill(circle({12, 12}, 10).subtracted(polygon({{9.5, 7.5}, {16.5, 12}, {9.5, 16.5}})));
     }},
    {"play.fill",
     [](Canvas& c) {
         c.fill(polygon({{7, 4.5}, {19, 12}, {7, 19.5}}));
     }},
    {"plus",
     [](Canvas& c) {
         c.stroke(plusPath({12, 12}, 7.5), 2.4);
     }},
    {"power",
     [](Canvas& c) {
         // Runs clockwise from 60 degrees to -240, which is 120. The gap of 60 degrees is centred
         // on the top, where the upright bar passes through.
         c.stroke(arc({12, 13}, 7.5, 60, -300), 2.2);
         c.stroke(line({12, 3}, {12, 11.5}), 2.2);
     }},
    {"puzzlepiece.extension", [](Canvas& c) { c.stroke(puzzlePath(), 1.8); }},
    {"puzzlepiece.extension.fill", [](Canvas& c) { c.fill(puzzlePath()); }},
    {"quote.bubble",
     [](Canvas& c) {
         QPainterPath bubble = rounded(2.5, 3.5, 19, 14, 4);
         // Without this union the stroke would also draw the seam where the tail enters the
         // bubble.
         bubble = bubble.united(polygon({{6, 16}, {6, 21}, {11, 16}}));
         c.stroke(bubble, 1.8);
         c.fill(circle({9, 10.5}, 1.6));
         c.fill(circle({15, 10.5}, 1.6));
     }},
    {"record.circle.fill",
     [](Canvas& c) {
         c.fill(circle({12, 12}, 10).subtracted(circle({12, 12}, 6.5)), 0.45);
         c.fill(circle({12, 12}, 5));
     }},
    {"rectangle.bottomhalf.filled",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         // The rectangle covers half of the drawing box; the intersection trims it to the frame,
         // so the filled part follows the rounded corners. The frame spans 4 to 20, so the cut at
         // 12 is its middle. The left, right and top variants differ only in the half they keep.
         c.fill(rounded(2.5, 4, 19, 16, 3).intersected(rect(0, 12, 24, 12)));
     }},
    {"rectangle.lefthalf.filled",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         c.fill(rounded(2.5, 4, 19, 16, 3).intersected(rect(0, 0, 12, 24)));
     }},
    {"rectangle.on.rectangle",
     [](Canvas& c) {
         c.stroke(rounded(6.5, 3.5, 15, 11, 2.5), 1.8, 0.55);
         c.stroke(rounded(2.5, 8.5, 15, 11, 2.5), 1.8);
     }},
    {"rectangle.righthalf.filled",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         c.fill(rounded(2.5, 4, 19, 16, 3).intersected(rect(12, 0, 12, 24)));
     }},
    {"rectangle.stack.fill",
     [](Canvas& c) {
         // Opacity rises from the rearmost card to the front one, 0.45, 0.7 and then full, to
         // suggest depth.
         c.fill(rounded(7, 3, 10, 2, 1), 0.45);
         c.fill(rounded(5, 6, 14, 2.2, 1), 0.7);
         c.fill(rounded(3, 9.5, 18, 11.5, 2.5));
     }},
    {"rectangle.tophalf.filled",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         c.fill(rounded(2.5, 4, 19, 16, 3).intersected(rect(0, 0, 24, 12)));
     }},
    {"return",
     [](Canvas& c) {
         c.stroke(polyline({{19, 5}, {19, 13.5}, {5.5, 13.5}}), 2);
         c.stroke(arrowHead({5.5, 13.5}, {-1, 0}, 4), 2);
     }},
    {"safari",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 9.5), 1.8);
         c.fill(polygon({{16.5, 7.5}, {13.2, 13.2}, {10.8, 10.8}}));
         c.fill(polygon({{7.5, 16.5}, {10.8, 10.8}, {13.2, 13.2}}), 0.45);
     }},
    {"safari.fill",
     [](Canvas& c) {
         const QPainterPath needle = polygon({{16.5, 7.5}, {13.2, 13.2}, {10.8, 10.8}});
         const QPainterPath tail = polygon({{7.5, 16.5}, {10.8, 10.8}, {13.2, 13.2}});
         // Both halves of the needle are cut out before the tail is filled again at 0.45. Painted
         // straight onto the disc in the same colour, the faint tail would not stand out.
         c.fill(circle({12, 12}, 10).subtracted(needle).subtracted(tail));
         c.fill(tail, 0.45);
     }},
    {"scope",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 7.5), 1.8);
         c.stroke(line({12, 1.5}, {12, 6.5}), 1.8);
         c.stroke(line({12, 17.5}, {12, 22.5}), 1.8);
         c.stroke(line({1.5, 12}, {6.5, 12}), 1.8);
         c.stroke(line({17.5, 12}, {22.5, 12}), 1.8);
         c.fill(circle({12, 12}, 1.6));
     }},
    {"scroll",
     [](Canvas& c) {
         c.stroke(polyline({{7, 4}, {17, 4}, {17, 18}}), 1.8);
         c.stroke(rounded(4, 4, 6, 4, 2), 1.8);
         c.stroke(polyline({{7, 8}, {7, 20}, {19, 20}}), 1.8);
         c.stroke(line({10, 11}, {14, 11}), 1.6, 0.55);
         c.stroke(line({10, 14.5}, {14, 14.5}), 1.6, 0.55);
     }},
    {"scroll.fill",
     [](Canvas& c) {
         // The corner radius is half the width, which makes both ends fully round.
         QPainterPath mouse = rounded(6.5, 2.5, 11, 19, 5.5);
         c.fill(mouse.subtracted(outline(line({12, 6.5}, {12, 10}), 2)));
     }},
    {"shippingbox",
     [](Canvas& c) {
         c.stroke(polygon({{12, 2.5}, {20.5, 7}, {20.5, 17}, {12, 21.5}, {3.5, 17}, {3.5, 7}}),
                  1.8);
         c.stroke(polyline({{3.5, 7}, {12, 11.5}, {20.5, 7}}), 1.6);
         c.stroke(line({12, 11.5}, {12, 21.5}), 1.6);
         c.stroke(line({7.8, 4.8}, {16.2, 9.2}), 1.4, 0.6);
     }},
    {"sidebar.leading",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         c.stroke(line({9, 4.5}, {9, 19.5}), 1.8);
         c.stroke(line({4.8, 8}, {6.8, 8}), 1.4, 0.55);
         c.stroke(line({4.8, 11}, {6.8, 11}), 1.4, 0.55);
     }},
    {"sparkles",
     [](Canvas& c) {
         c.fill(fourPointStar({10, 12}, 9, 1.6));
         c.fill(fourPointStar({18.5, 5.5}, 4, 0.8), 0.7);
     }},
    {"speaker.wave.2.fill",
     [](Canvas& c) {
         c.fill(polygon({{2.5, 9}, {6.5, 9}, {11.5, 4.5}, {11.5, 19.5}, {6.5, 15}, {2.5, 15}}));
         // From -45 to 45 degrees, so both waves open to the right of the speaker; they share a
         // centre and differ only in radius.
         c.stroke(arc({12, 12}, 4, -45, 90), 1.8);
         c.stroke(arc({12, 12}, 8, -45, 90), 1.8);
     }},
    {"speedometer",
     [](Canvas& c) {
         // From -20 to 200 degrees: symmetrical about the top and open at the bottom. The needle
         // and the hub start from the same centre, (12, 14).
         c.stroke(arc({12, 14}, 9, -20, 220), 2);
         c.stroke(line({12, 14}, {16.5, 8.5}), 2.2);
         c.fill(circle({12, 14}, 1.8));
     }},
    {"square.and.arrow.down",
     [](Canvas& c) {
         c.stroke(polyline({{8.5, 9}, {5, 9}, {5, 21}, {19, 21}, {19, 9}, {15.5, 9}}), 1.8);
         c.stroke(line({12, 2.5}, {12, 15}), 2);
         c.stroke(arrowHead({12, 15}, {0, 1}, 3.8), 2);
     }},
    {"square.grid.2x2",
     [](Canvas& c) {
         // The tiles are 8 wide and start at 3 and 13, which leaves 2 between their paths. The
         // stroke takes 0.85 from either side, so a gap of 0.3 stays visible; a width of 2 would
         // close it.
         for (const QPointF at : {QPointF(3, 3), QPointF(13, 3), QPointF(3, 13), QPointF(13, 13)}) {
             c.stroke(rounded(at.x(), at.y(), 8, 8, 2), 1.7);
         }
     }},
    {"square.grid.2x2.fill",
     [](Canvas& c) {
         for (const QPointF at : {QPointF(3, 3), QPointF(13, 3), QPointF(3, 13), QPointF(13, 13)}) {
             c.fill(rounded(at.x(), at.y(), 8, 8, 2));
         }
     }},
    {"terminal",
     [](Canvas& c) {
         c.stroke(rounded(2.5, 4, 19, 16, 3), 1.8);
         c.stroke(polyline({{6.5, 9}, {9.5, 12}, {6.5, 15}}), 1.9);
         c.stroke(line({11.5, 15.5}, {16.5, 15.5}), 1.9);
     }},
    {"text.badge.plus",
     [](Canvas& c) {
         c.stroke(line({3, 6}, {15, 6}), 2);
         c.stroke(line({3, 11}, {12, 11}), 2);
         c.stroke(line({3, 16}, {10, 16}), 2, 0.55);
         c.stroke(plusPath({17.5, 15.5}, 4), 2.2);
     }},
    {"text.bubble.fill",
     [](Canvas& c) {
         QPainterPath text = line({8, 9}, {16, 9});
         text.addPath(line({8, 12.5}, {13.5, 12.5}));
         const QPainterPath bubble =
             rounded(2.5, 3.5, 19, 14, 4).united(polygon({{6, 16}, {6, 21}, {11, 17}}));
         c.fill(bubble.subtracted(outline(text, 1.7)));
     }},
    {"text.cursor",
     [](Canvas& c) {
         c.stroke(line({12, 5}, {12, 19}), 2);
         c.stroke(line({8.5, 4}, {15.5, 4}), 2);
         c.stroke(line({8.5, 20}, {15.5, 20}), 2);
     }},
    {"timer",
     [](Canvas& c) {
         c.stroke(circle({12, 13.5}, 8), 1.9);
         c.stroke(line({12, 13.5}, {12, 9}), 2);
         c.stroke(line({10, 2.8}, {14, 2.8}), 2);
         c.stroke(line({12, 3}, {12, 5.5}), 1.8);
         c.stroke(line({18.2, 6.8}, {19.6, 5.4}), 1.8);
     }},
    {"trash",
     [](Canvas& c) {
         c.stroke(line({4, 6.5}, {20, 6.5}), 1.8);
         c.stroke(polyline({{9, 6}, {9.5, 3.5}, {14.5, 3.5}, {15, 6}}), 1.6);
         c.stroke(polygon({{6, 6.5}, {7.2, 20.5}, {16.8, 20.5}, {18, 6.5}}), 1.8);
         c.stroke(line({10.2, 10}, {10.4, 17}), 1.4, 0.55);
         c.stroke(line({13.8, 10}, {13.6, 17}), 1.4, 0.55);
     }},
    {"xmark", [](Canvas& c) { c.stroke(xPath(6), 2.4); }},
    {"xmark.circle",
     [](Canvas& c) {
         c.stroke(circle({12, 12}, 9.5), 1.8);
         c.stroke(xPath(8.5), 2);
     }},
    {"xmark.circle.fill",
     [](Canvas& c) {
         c.fill(circle({12, 12}, 10).subtracted(outline(xPath(8.3), 2.2)));
     }},
    {"xmark.square",
     [](Canvas& c) {
         c.stroke(rounded(3, 3, 18, 18, 4), 1.8);
         c.stroke(xPath(8.5), 2);
     }},
};

// The search relies on the table being in byte order, where a name comes before its longer forms:
// keyboard, keyboard.badge.ellipsis, keyboard.fill. An entry added out of order could be missed
// here although names would still list it.
Drawing find(std::string_view name) {
    const auto found =
        std::lower_bound(std::begin(table), std::end(table), name,
                         [](const auto& entry, std::string_view key) { return entry.first < key; });
    // The search gives the first entry not less than the key, which may be a neighbour: app.c
    // stops at app.dashed. Hence the comparison for equality, after the check for the end, which
    // must not be dereferenced.
    return found != std::end(table) && found->first == name ? found->second : nullptr;
}

// The placeholder of a name without a drawing: a faint rounded square.
void placeholder(Canvas& canvas) {
    canvas.stroke(rounded(4, 4, 16, 16, 4), 1.6, 0.6);
}

}  // namespace

// Tells a real drawing from the placeholder, a difference that painting does not report.
bool SystemSymbols::has(std::string_view name) {
    return find(name) != nullptr;
}

// The views point at string literals in the table, so they stay valid after the vector is gone.
// They come in the table's order.
std::vector<std::string_view> SystemSymbols::names() {
    std::vector<std::string_view> names;
    for (const auto& entry : table) names.push_back(entry.first);
    return names;
}

void SystemSymbols::paint(QPainter& painter, std::string_view name, const QRectF& box,
                          const QColor& color) {
    const double side = std::min(box.width(), box.height());
    // An empty box returns before the painter is touched, so the scale below is never zero or
    // negative.
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift comes before the scale and so is in the caller's units. A box of 40 by 20 at the
    // origin gives a side of 20, a shift of (10, 0) and a scale of about 0.83.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    Canvas canvas(painter, color);
    if (const Drawing draw = find(name)) {
        draw(canvas);
    } else {
        placeholder(canvas);
    }
    // Both branches arrive here, so the caller gets back its own transform and render hints.
    painter.restore();
}

QPixmap SystemSymbols::pixmap(std::string_view name, const QColor& color, int size,
                              double devicePixelRatio) {
    // The image holds size times the ratio in device pixels: 15 at ratio 2 makes 30 by 30. With
    // the ratio set before the painter is opened, the drawing below can still work in units of
    // size.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, so it must be cleared before a drawing that leaves
    // parts of it uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, name, QRectF(0, 0, size, size), color);
    return pixmap;
}

QIcon SystemSymbols::icon(std::string_view name, const QColor& color, int size) {
    QIcon icon;
    // Two renderings of the same nominal size, for ratios 1 and 2, let Qt choose a sharp one on
    // ordinary and high-density screens.
    icon.addPixmap(pixmap(name, color, size, 1));
    icon.addPixmap(pixmap(name, color, size, 2));
    return icon;
}

void SystemSymbols::tag(QWidget* widget, std::string_view name) {
    // Stores the name as a property on the widget, and a later call replaces it. The length is
    // passed explicitly because a string view need not end in a zero byte. The widget must not be
    // null.
    widget->setProperty(property, QString::fromUtf8(name.data(), qsizetype(name.size())));
}

}  // namespace nuvek
