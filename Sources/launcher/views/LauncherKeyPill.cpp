#include "launcher/views/LauncherKeyPill.h"

#include <QPainter>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

LauncherKeyPill::LauncherKeyPill(const QString& systemImage, QWidget* parent)
    : QWidget(parent), systemImage_(systemImage) {
    setFixedSize(pillWidth, pillHeight);
    SystemSymbols::tag(this, systemImage.toStdString());
}

void LauncherKeyPill::paintEvent(QPaintEvent*) {
    // Every card shows the same pill: its path, stroke and symbol are drawn once, then copied.
    const QRectF box(rect());
    const QPixmap pill = cachedDrawing(
        QStringLiteral("nuvek-key-pill:") + systemImage_, box.size(), devicePixelRatioF(),
        [&](QPainter& painter) {
            const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9);
            painter.fillPath(shape, Theme::opacity(Theme::accent(), 0.085));
            painter.setPen(QPen(Theme::white(0.78), 1));
            painter.drawPath(shape);
            // An 11-point symbol: its drawing box is about the font size.
            const QRectF symbol(box.center().x() - 6, box.center().y() - 6, 12, 12);
            SystemSymbols::paint(painter, systemImage_.toStdString(), symbol,
                                 Theme::opacity(Theme::accent(), 0.78));
        });
    QPainter painter(this);
    painter.drawPixmap(0, 0, pill);
}

}  // namespace nuvek
