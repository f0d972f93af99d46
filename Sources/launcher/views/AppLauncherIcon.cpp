#include "launcher/views/AppLauncherIcon.h"

#include <QPainter>
#include <QPixmap>

#include "launcher/views/ApplicationIconSource.h"
#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double tileRadius = 14;
constexpr double padding = 5;

}  // namespace

AppLauncherIcon::AppLauncherIcon(std::string path, int side, QWidget* parent)
    : QWidget(parent), ShadowCaster(this), path_(std::move(path)) {
    setFixedSize(side, side);
}

void AppLauncherIcon::setPath(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    update();
}

void AppLauncherIcon::setSide(int side) {
    if (side == width()) return;
    setFixedSize(side, side);
    shadowChanged();
}

std::optional<ShadowSpec> AppLauncherIcon::shadow() const {
    return ShadowSpec{QRectF(rect()), tileRadius, false, Theme::black(0.055), 8, {0, 4}};
}

void AppLauncherIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Until the icon is read, the generic one; this view is repainted when it is in.
    const QImage* read = ApplicationIconSource::available(path_, this);
    const QImage& icon = read ? *read : ApplicationIconSource::generic();
    // Scaling the stored icon down smoothly costs more than the rest of a card: the finished
    // tile is kept per icon, side and pixel ratio, and copied at every later frame.
    const QRectF box(rect());
    const QPixmap tile =
        cachedDrawing(QStringLiteral("nuvek-icon-tile:%1").arg(icon.cacheKey()), box.size(),
                      devicePixelRatioF(), [&](QPainter& tiles) {
                          tiles.setRenderHint(QPainter::SmoothPixmapTransform);
                          const QPainterPath shape =
                              continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), tileRadius);
                          tiles.fillPath(shape, Theme::white(0.92));
                          tiles.setPen(QPen(Theme::white(0.86), 1));
                          tiles.drawPath(shape);
                          // The stored icon is square: fitted into the
                          // padded tile it keeps its aspect.
                          tiles.drawImage(box.adjusted(padding, padding, -padding, -padding), icon);
                      });
    painter.drawPixmap(0, 0, tile);
}

}  // namespace nuvek
