/*
 * Paints a utility item as one clickable card and derives its geometry on demand. The layout works
 * from both ends: the tile is fixed at the left, the action pill is sized by its title at the
 * right, and the text lines get what remains between them. Hovering drives an animated progress
 * that blends two looks, and both the painted surface and the cast shadow read that blend. The
 * item can be replaced in place through setItem, while the compact setting and its metrics stay as
 * constructed.
 */
#include "launcher/views/LauncherUtilityCard.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "ui/ContinuousShape.h"
#include "ui/SoftShadow.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double minimumGap = 8;  // the flexible space before the action pill

QFont pillFont(const LauncherUtilityCardMetrics& metrics) {
    return Theme::font(metrics.pillTextSize, QFont::Medium);
}

}  // namespace

LauncherUtilityCard::LauncherUtilityCard(LauncherUtilityItem item, bool compact,
                                         std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      ShadowCaster(this),
      item_(std::move(item)),
      compact_(compact),
      metrics_(utilityCardMetrics(compact)),
      hover_(this, 140, [this] { shadowChanged(); }) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(metrics_.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SystemSymbols::tag(this, utilitySymbol(item_.kind));
    // The action is stored in the connection for the card's lifetime, so setItem does not change
    // it; an empty function makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

void LauncherUtilityCard::setItem(const LauncherUtilityItem& item) {
    // An equal item returns early, so a refresh that brings the same result causes no repaint.
    if (item == item_) return;
    const bool kindChanged = item.kind != item_.kind;
    item_ = item;
    SystemSymbols::tag(this, utilitySymbol(item_.kind));
    // The item affects the shadow only through the tint, and the tint depends on the kind alone,
    // so a new value or title leaves the shadow as it is.
    if (kindChanged) shadowChanged();
    update();
}

LauncherUtilityCard::Lines LauncherUtilityCard::fonts() const {
    return {Theme::font(metrics_.kindSize, QFont::Medium),
            Theme::font(metrics_.valueSize, QFont::DemiBold),
            Theme::font(metrics_.subtitleSize, QFont::Bold)};
}

// The calculator has a fixed label; other kinds use the item's own title.
QString LauncherUtilityCard::kindLine() const {
    return item_.kind == LauncherUtilityKind::calculator ? QStringLiteral("计算器")
                                                         : QString::fromStdString(item_.title);
}

QRectF LauncherUtilityCard::tileRect() const {
    const double side = metrics_.tileSide;
    return QRectF(metrics_.inset, (height() - side) / 2, side, side);
}

QRectF LauncherUtilityCard::actionPillRect() const {
    const double textWidth = QFontMetricsF(pillFont(metrics_))
                                 .horizontalAdvance(QString::fromStdString(item_.actionTitle));
    // The pill grows leftwards with its title, since its right edge is pinned to the inset. A
    // longer title therefore leaves less room for the three lines.
    const double w = textWidth + 2 * metrics_.pillInset;
    return QRectF(width() - metrics_.inset - w, (height() - metrics_.pillHeight) / 2.0, w,
                  metrics_.pillHeight);
}

double LauncherUtilityCard::textLeft() const {
    // QRectF::right is exactly x plus width, without the one-off of the integer QRect.
    return tileRect().right() + metrics_.spacing;
}

double LauncherUtilityCard::textWidth() const {
    // With the pill starting at 300 and a spacing of 12, the text must end at 300 - 24 - 8 = 268;
    // if it starts at 70, it gets 198. On a very narrow card the difference turns negative and is
    // clamped to zero.
    const double right = actionPillRect().left() - 2 * metrics_.spacing - minimumGap;
    return std::max(0.0, right - textLeft());
}

QStringList LauncherUtilityCard::shownLines() const {
    const Lines f = fonts();
    const double w = textWidth();
    return {
        QFontMetricsF(f.kind).elidedText(kindLine(), Qt::ElideRight, w),
        QFontMetricsF(f.value).elidedText(QString::fromStdString(item_.value), Qt::ElideRight, w),
        QFontMetricsF(f.subtitle)
            .elidedText(QString::fromStdString(item_.subtitle), Qt::ElideRight, w)};
}

LauncherSurfaceLook LauncherUtilityCard::currentLook() const {
    // The progress selects the point between the resting and the hovered look, so a half-finished
    // animation shows a mixture of both.
    return blend(utilityCardLook(tint(), false), utilityCardLook(tint(), true), hover_.value());
}

QSize LauncherUtilityCard::sizeHint() const {
    // The width is only a preference, as the Expanding policy lets the layout stretch the card;
    // the height matches the fixed one.
    return QSize(420, metrics_.height);
}

std::optional<ShadowSpec> LauncherUtilityCard::shadow() const {
    const LauncherSurfaceLook shown = currentLook();
    return ShadowSpec{QRectF(rect()), metrics_.radius,    false,
                      shown.shadow,   shown.shadowRadius, {0, shown.shadowY}};
}

void LauncherUtilityCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(painter, QRectF(rect()), metrics_.radius, currentLook());

    const QColor colour = tint();
    const QRectF tile = tileRect();
    // Painted before the tile, so that the tile covers the inner part of its own shadow.
    tileShadow_.paint(
        painter,
        ShadowSpec{tile, metrics_.tileRadius, false, Theme::opacity(colour, 0.2), 12, {0, 7}});
    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0, Theme::opacity(colour, 0.98));
    tileFill.setColorAt(1, Theme::opacity(colour, 0.68));
    const QPainterPath tileShape = continuousRoundedRect(tile, metrics_.tileRadius);
    painter.fillPath(tileShape, tileFill);
    painter.setPen(QPen(Theme::white(0.28), 1));
    painter.drawPath(tileShape);
    const double symbol = metrics_.symbolSize;
    SystemSymbols::paint(
        painter, utilitySymbol(item_.kind),
        QRectF(tile.center().x() - symbol / 2, tile.center().y() - symbol / 2, symbol, symbol),
        Theme::white());

    const Lines f = fonts();
    const QStringList lines = shownLines();
    // These pointers refer into f, which must stay alive until the loop below is done. Fonts,
    // colours and lines share one order: kind, value, subtitle.
    const QFont* lineFonts[] = {&f.kind, &f.value, &f.subtitle};
    const QColor lineColours[] = {colour, Theme::ink(), Theme::muted()};
    // The three lines are centred as one block. Heights of 14, 20 and 15 with a spacing of 3 make
    // 49 + 6 = 55, so in a card 75 high the first line starts at 10.
    double total = 2.0 * metrics_.textSpacing;
    for (const QFont* font : lineFonts) total += QFontMetricsF(*font).height();
    double y = (height() - total) / 2;
    for (int i = 0; i < 3; ++i) {
        const double lineHeight = QFontMetricsF(*lineFonts[i]).height();
        painter.setFont(*lineFonts[i]);
        painter.setPen(lineColours[i]);
        painter.drawText(QRectF(textLeft(), y, textWidth(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
        y += lineHeight + metrics_.textSpacing;
    }

    const QRectF pill = actionPillRect();
    const QPainterPath pillShape = capsule(pill.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(pillShape, Theme::opacity(colour, 0.1));
    painter.setPen(QPen(Theme::opacity(colour, 0.16), 1));
    painter.drawPath(pillShape);
    painter.setFont(pillFont(metrics_));
    painter.setPen(colour);
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(item_.actionTitle));
}

void LauncherUtilityCard::enterEvent(QEnterEvent* event) {
    // Only the target state is set here; the base handler still runs so that the button keeps its
    // own hover handling.
    hover_.setOn(true);
    QAbstractButton::enterEvent(event);
}

void LauncherUtilityCard::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QAbstractButton::leaveEvent(event);
}

}  // namespace nuvek
