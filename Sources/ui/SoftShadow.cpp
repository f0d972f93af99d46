#include "ui/SoftShadow.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"

namespace nuvek {

namespace {

// The blur works on whole rows of opacities through row pointers: QImage::scanLine() per pixel
// would check for a detach on every call. Beyond the plane's edge is clear.

// One box-blur pass along each row.
void blurRows(QImage& plane, int radius, std::vector<int>& line) {
    const int width = plane.width();
    const int window = 2 * radius + 1;
    for (int y = 0; y < plane.height(); ++y) {
        uchar* values = plane.scanLine(y);
        std::copy(values, values + width, line.begin());
        int sum = 0;
        for (int x = 0; x < std::min(radius, width); ++x) sum += line[std::size_t(x)];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width) sum += line[std::size_t(x + radius)];
            values[x] = uchar((sum + window / 2) / window);
            if (x - radius >= 0) sum -= line[std::size_t(x - radius)];
        }
    }
}

// One box-blur pass along each column, a row at a time: a running sum per column.
void blurColumns(QImage& plane, int radius, std::vector<uchar>& source, std::vector<int>& sums) {
    const int width = plane.width();
    const int height = plane.height();
    const int window = 2 * radius + 1;
    for (int y = 0; y < height; ++y) {
        std::copy_n(plane.constScanLine(y), width, source.begin() + qsizetype(y) * width);
    }
    const auto row = [&](int y) { return source.data() + qsizetype(y) * width; };
    const auto add = [&](int y, int sign) {
        const uchar* values = row(y);
        for (int x = 0; x < width; ++x) sums[std::size_t(x)] += sign * values[x];
    };
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = 0; y < std::min(radius, height); ++y) add(y, 1);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) add(y + radius, 1);
        uchar* out = plane.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[x] = uchar((sums[std::size_t(x)] + window / 2) / window);
        }
        if (y - radius >= 0) add(y - radius, -1);
    }
}

// Three box passes each way approximate a Gaussian blur. Only the opacity is blurred: the mask
// is opaque black, its colour comes after.
void blur(QImage& mask, double blurRadius) {
    const int box = std::max(1, int(std::lround(blurRadius / 2.2)));
    std::vector<int> line(std::size_t(mask.width()));
    std::vector<uchar> source(std::size_t(mask.width()) * std::size_t(mask.height()));
    for (int pass = 0; pass < 3; ++pass) {
        blurRows(mask, box, line);
        blurColumns(mask, box, source, line);
    }
}

// The blurred opacity mask in the shadow's colour, premultiplied.
QImage tinted(const QImage& mask, const QColor& color) {
    std::array<QRgb, 256> shade{};
    const QRgb rgba = color.rgba();
    for (int a = 0; a < 256; ++a) {
        shade[std::size_t(a)] = qPremultiply(
            qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), (qAlpha(rgba) * a + 127) / 255));
    }
    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = mask.width();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* from = mask.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) to[x] = shade[from[x]];
    }
    return image;
}

// A cached shadow is blended in bands of rows (see RasterBands.h): a page draws a hundred
// shadows of cards and rows taller than Qt's threshold at every keystroke. Drawn at whole pixels
// the bands come out as the image does in one piece. A shadow between whole pixels (a hover in
// motion) is drawn in one piece: filtered bands could seam.
void drawInBands(QPainter& painter, const QPointF& at, const QPixmap& image) {
    constexpr int band = rasterBandRows;
    const qreal ratio = image.devicePixelRatio();
    const int rows = image.height();
    if (!atWholePixels(painter, at) || rows <= band) {
        painter.drawPixmap(at, image);
        return;
    }
    for (int top = 0; top < rows; top += band) {
        const int height = std::min(band, rows - top);
        painter.drawPixmap(at + QPointF(0, top / ratio), image,
                           QRectF(0, top, image.width(), height));
    }
}

}  // namespace

void SoftShadow::paint(QPainter& painter, const ShadowSpec& spec) {
    if (spec.color.alpha() == 0 || spec.shape.isEmpty()) return;
    const QRect shape = spec.shape.toAlignedRect();
    const Key key{shape.width(), shape.height(),    spec.radius,
                  spec.capsule,  spec.color.rgba(), spec.blur};
    if (image_.isNull() || !(key == key_)) {
        key_ = key;
        drawnBefore_ = false;
        pad_ = spec.blur > 0 ? int(std::ceil(spec.blur * 1.5)) + 1 : 0;
        // A corner's reach (continuous corners reach about 1.53 radii) plus the blur's.
        const double corner =
            spec.capsule ? std::min(shape.width(), shape.height()) / 2.0 : spec.radius * 1.53;
        const int keep = int(std::ceil(corner)) + 2 * pad_ + 1;
        const int width = shape.width() > 2 * keep + 1 ? 2 * keep + 1 : shape.width();
        const int height = shape.height() > 2 * keep + 1 ? 2 * keep + 1 : shape.height();
        sliceLeft_ = width < shape.width() ? keep + pad_ : 0;
        sliceTop_ = height < shape.height() ? keep + pad_ : 0;
        // Equal shadows (the cells of every row, cards of one size) share one blurred image.
        const QString cacheKey = QStringLiteral("nuvek-shadow:%1x%2:%3:%4:%5:%6")
                                     .arg(width)
                                     .arg(height)
                                     .arg(spec.radius)
                                     .arg(int(spec.capsule))
                                     .arg(spec.color.rgba(), 8, 16)
                                     .arg(spec.blur);
        stretchedKey_ = cacheKey + QStringLiteral(":%1x%2").arg(shape.width()).arg(shape.height());
        if (!QPixmapCache::find(cacheKey, &image_)) {
            QImage mask(width + 2 * pad_, height + 2 * pad_, QImage::Format_Alpha8);
            mask.fill(0);
            QPainter shapePainter(&mask);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            // The shape of the small image keeps the real one's short side, so a capsule stays
            // one.
            const QRectF small(pad_, pad_, width, height);
            // Blur an opaque mask, then tint it: a faint colour blurred directly would lose its
            // few levels of opacity to rounding and band.
            const QPainterPath outline =
                spec.capsule ? capsule(small) : continuousRoundedRect(small, spec.radius);
            paintInBands(shapePainter, QRectF(mask.rect()),
                         [&] { shapePainter.fillPath(outline, Qt::black); });
            shapePainter.end();
            if (spec.blur > 0) blur(mask, spec.blur);
            image_ = QPixmap::fromImage(tinted(mask, spec.color));
            QPixmapCache::insert(cacheKey, image_);
        }
    }
    const QPointF origin = QPointF(shape.topLeft()) + spec.offset - QPointF(pad_, pad_);
    const QRectF whole(origin, QSizeF(shape.width() + 2 * pad_, shape.height() + 2 * pad_));
    if (sliceLeft_ == 0 && sliceTop_ == 0) {
        drawInBands(painter, whole.topLeft(), image_);
        return;
    }
    QPixmap stretched;
    if (!QPixmapCache::find(stretchedKey_, &stretched)) {
        // A shadow drawn once (the first frame, waited for) is not worth keeping stretched;
        // one drawn again will be drawn at every frame.
        if (!drawnBefore_) {
            drawnBefore_ = true;
            drawSlices(painter, whole);
            return;
        }
        stretched = QPixmap(shape.width() + 2 * pad_, shape.height() + 2 * pad_);
        stretched.fill(Qt::transparent);
        QPainter stretching(&stretched);
        stretching.setRenderHint(QPainter::SmoothPixmapTransform);
        drawSlices(stretching, QRectF(QPointF(0, 0), whole.size()));
        stretching.end();
        QPixmapCache::insert(stretchedKey_, stretched);
    }
    drawInBands(painter, whole.topLeft(), stretched);
}

void SoftShadow::drawSlices(QPainter& painter, const QRectF& whole) const {
    // Nine slices: the column after `sliceLeft_` and the row after `sliceTop_` stretch.
    const auto cuts = [](double start, double total, int source, int first) {
        // Source edges and target edges of the three bands along one axis; an axis that is not
        // sliced has one band.
        using Cuts = std::array<std::pair<double, double>, 4>;
        if (first == 0) {
            return Cuts{{{0, start},
                         {0, start},
                         {double(source), start + total},
                         {double(source), start + total}}};
        }
        const double last = source - first - 1;
        return Cuts{{{0, start},
                     {double(first), start + first},
                     {double(first + 1), start + total - last},
                     {double(source), start + total}}};
    };
    const auto xs = cuts(whole.left(), whole.width(), image_.width(), sliceLeft_);
    const auto ys = cuts(whole.top(), whole.height(), image_.height(), sliceTop_);
    // A stretched slice is one row or column repeated: at whole pixels, repeating it exactly
    // is Qt's plain scaling, far cheaper than resampling every pixel.
    const bool wholePixels = atWholePixels(painter, whole.topLeft());
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (wholePixels) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage pixels = image_.toImage();
    const auto colourAt = [&](int x, int y) {
        return QColor::fromRgba(qUnpremultiply(pixels.pixel(x, y)));
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(xs[column].first, ys[row].first),
                                QPointF(xs[column + 1].first, ys[row + 1].first));
            const QRectF target(QPointF(xs[column].second, ys[row].second),
                                QPointF(xs[column + 1].second, ys[row + 1].second));
            if (source.isEmpty() || target.isEmpty()) continue;
            const bool repeatedColumn = column == 1 && sliceLeft_ != 0;
            const bool repeatedRow = row == 1 && sliceTop_ != 0;
            if (repeatedColumn && repeatedRow) {
                // Under the middle of the shape the shadow is one colour.
                const QColor middle = colourAt(sliceLeft_, sliceTop_);
                paintInBands(painter, target, [&] { painter.fillRect(target, middle); });
            } else if (repeatedColumn && wholePixels) {
                // Each row of the band is one colour: a line each, the clear ones skipped.
                for (int y = int(source.top()); y < int(source.bottom()); ++y) {
                    if (qAlpha(pixels.pixel(sliceLeft_, y)) == 0) continue;
                    painter.fillRect(
                        QRectF(target.left(), target.top() + (y - source.top()), target.width(), 1),
                        colourAt(sliceLeft_, y));
                }
            } else if (repeatedRow && wholePixels) {
                // Each column is one colour: the one row, tiled down the band.
                const QPixmap repeated = image_.copy(source.toRect());
                paintInBands(painter, target, [&] { painter.drawTiledPixmap(target, repeated); });
            } else {
                paintInBands(painter, target, [&] { painter.drawPixmap(target, image_, source); });
            }
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

}  // namespace nuvek
