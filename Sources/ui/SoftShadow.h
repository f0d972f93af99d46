#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace nuvek {

// A drop shadow: the shape (a continuous rounded rectangle, or a capsule) blurred and offset.
// `blur` is the blur radius in points; the shadow reaches about that far beyond the shape.
struct ShadowSpec {
    QRectF shape;
    double radius = 0;
    bool capsule = false;
    QColor color;
    double blur = 0;
    QPointF offset;

    bool operator==(const ShadowSpec&) const = default;
};

// Paints one shadow and keeps the blurred image of the last one it drew, so a redraw of an
// unchanged shadow costs one image draw; equal shadows of other widgets share that image through
// Qt's pixmap cache. Large shapes are blurred as a small nine-slice image and stretched once, so
// the cost does not grow with the window.
class SoftShadow {
  public:
    void paint(QPainter& painter, const ShadowSpec& spec);

  private:
    // Draws the sliced image stretched over `whole`.
    void drawSlices(QPainter& painter, const QRectF& whole) const;

    struct Key {
        int width = 0;
        int height = 0;
        double radius = 0;
        bool capsule = false;
        QRgb color = 0;
        double blur = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QPixmap image_;  // blurred and tinted, padded on every side by pad_
    int pad_ = 0;
    int sliceLeft_ = 0;  // columns before the stretched one; 0 when not sliced
    int sliceTop_ = 0;
    // The sliced image stretched to the shape's size, shared with equal shadows: stretching a
    // slice over a large panel at every frame costs more than the whole frame otherwise.
    QString stretchedKey_;
    bool drawnBefore_ = false;
};

}  // namespace nuvek
