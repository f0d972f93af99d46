#include "ui/SoftShadow.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ui/ContinuousShape.h"

namespace nuvek {

namespace {

// One box-blur pass over rows (or columns) of a premultiplied image, all four channels.
void boxPass(QImage& image, int radius, bool horizontal) {
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto pixel = [&](int i) -> QRgb& {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) return;
            const std::uint32_t v = line[static_cast<std::size_t>(i)];
            for (int c = 0; c < 4; ++c) sum[c] += sign * int((v >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i < radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                out |= std::uint32_t((sum[c] + window / 2) / window) << (8 * c);
            }
            pixel(i) = out;
            add(i - radius, -1);
        }
    }
}

// Three box passes each way approximate a Gaussian blur.
void blur(QImage& image, double blurRadius) {
    const int box = std::max(1, int(std::lround(blurRadius / 2.2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, box, true);
        boxPass(image, box, false);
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
        pad_ = spec.blur > 0 ? int(std::ceil(spec.blur * 1.5)) + 1 : 0;
        // A corner's reach (continuous corners reach about 1.53 radii) plus the blur's.
        const double corner =
            spec.capsule ? std::min(shape.width(), shape.height()) / 2.0 : spec.radius * 1.53;
        const int keep = int(std::ceil(corner)) + 2 * pad_ + 1;
        const int width = shape.width() > 2 * keep + 1 ? 2 * keep + 1 : shape.width();
        const int height = shape.height() > 2 * keep + 1 ? 2 * keep + 1 : shape.height();
        sliceLeft_ = width < shape.width() ? keep + pad_ : 0;
        sliceTop_ = height < shape.height() ? keep + pad_ : 0;
        image_ = QImage(width + 2 * pad_, height + 2 * pad_, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter shapePainter(&image_);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        // The shape of the small image keeps the real one's short side, so a capsule stays one.
        const QRectF small(pad_, pad_, width, height);
        // Blur an opaque mask, then tint it: a faint colour blurred directly would lose its
        // few levels of opacity to rounding and band.
        shapePainter.fillPath(
            spec.capsule ? capsule(small) : continuousRoundedRect(small, spec.radius), Qt::black);
        shapePainter.end();
        if (spec.blur > 0) blur(image_, spec.blur);
        QPainter tint(&image_);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image_.rect(), spec.color);
    }
    const QPointF origin = QPointF(shape.topLeft()) + spec.offset - QPointF(pad_, pad_);
    const QRectF whole(origin, QSizeF(shape.width() + 2 * pad_, shape.height() + 2 * pad_));
    if (sliceLeft_ == 0 && sliceTop_ == 0) {
        painter.drawImage(whole.topLeft(), image_);
        return;
    }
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
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(xs[column].first, ys[row].first),
                                QPointF(xs[column + 1].first, ys[row + 1].first));
            const QRectF target(QPointF(xs[column].second, ys[row].second),
                                QPointF(xs[column + 1].second, ys[row + 1].second));
            if (source.isEmpty() || target.isEmpty()) continue;
            painter.drawImage(target, image_, source);
        }
    }
}

}  // namespace nuvek
