/*
 * Draws a fixed-size gradient tile with a centred symbol and describes the shadow that belongs
 * under it. The constructor fixes the size and the filled or plain style; symbol and tint can
 * change later through setters that skip equal values. Painting and shadow() both read the same
 * tint_, size_ and filled_, so a change to one of these concerns both.
 */
#include "ui/controls/IconBadge.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

IconBadge::IconBadge(const QString& systemImage, const QColor& tint, double size, double iconSize,
                     bool filled, QWidget* parent)
    : QWidget(parent),
      ShadowCaster(this),
      systemImage_(systemImage),
      tint_(tint),
      size_(size),
      iconSize_(iconSize),
      filled_(filled) {
    setFixedSize(qRound(size), qRound(size));
    // Clicks pass through to whatever lies beneath, so a badge placed on a clickable row does not
    // block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setProperty("accessibilityHidden", true);
    SystemSymbols::tag(this, systemImage.toStdString());
}

void IconBadge::setSymbol(const QString& systemImage) {
    if (systemImage == systemImage_) return;
    systemImage_ = systemImage;
    SystemSymbols::tag(this, systemImage.toStdString());
    // A repaint is enough here because shadow() does not depend on the symbol.
    update();
}

void IconBadge::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
    // A filled badge tints its shadow, so the shadow has to follow the new colour along with the
    // tile.
    shadowChanged();
}

QColor IconBadge::symbolColor() const {
    return filled_ ? Theme::white() : tint_;
}

std::optional<ShadowSpec> IconBadge::shadow() const {
    // The corner radius grows with the tile: at the default size of 44 it is 0.26 * 44 = 11.44,
    // the same radius the outline uses in paintEvent().
    return ShadowSpec{QRectF(0, 0, size_, size_),
                      0.26 * size_,
                      false,
                      filled_ ? Theme::opacity(tint_, 0.2) : Theme::black(0.025),
                      9,
                      {0, 5}};
}

void IconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size_, size_);
    // The fill covers the whole square; only the outline follows the rounded corners.
    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0, filled_ ? Theme::opacity(tint_, 0.96) : Theme::white(0.94));
    fill.setColorAt(1,
                    filled_ ? Theme::opacity(Theme::indigo(), 0.94) : Theme::opacity(tint_, 0.09));
    painter.fillRect(square, fill);
    painter.setPen(QPen(Theme::white(filled_ ? 0.28 : 0.78), 1));
    // Insetting by half the pen width keeps the 1-wide stroke inside the widget instead of having
    // its outer half cut off.
    painter.drawPath(continuousRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 0.26 * size_));
    const QRectF icon(square.center().x() - iconSize_ / 2, square.center().y() - iconSize_ / 2,
                      iconSize_, iconSize_);
    SystemSymbols::paint(painter, systemImage_.toStdString(), icon, symbolColor());
}

}  // namespace nuvek
