/*
 * Draws one tile as two child labels over a background that paintEvent paints. setApp is the way
 * in: it compares the new snapshot with the one held, looks for an icon when the path differs, and
 * leaves fonts, colours, the cut title and the repaint to applyStyle. Both applyStyle and
 * paintEvent read the selected_ flag stored there, so labels and background change together.
 */
#include "switcher/views/ClassicTabSwitcherAppItem.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "switcher/ClassicTabSwitcherTileTitle.h"
#include "switcher/views/SwitcherIconSource.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr int iconSize = 48;
// The picture is 48 - 2 * 6 = 36 pixels in size, centred in a 48 pixel label whose outline is also
// the plate in paintEvent.
constexpr int iconPadding = 6;

}  // namespace

ClassicTabSwitcherAppItem::ClassicTabSwitcherAppItem(SwitcherIconSource* icons, QWidget* parent)
    : QWidget(parent), icons_(icons) {
    setFixedHeight(tileHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(9);
    icon_ = new QLabel(this);
    icon_->setFixedSize(iconSize, iconSize);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setGraphicsEffect(new QGraphicsOpacityEffect(icon_));
    title_ = new QLabel(this);
    title_->setAlignment(Qt::AlignCenter);
    title_->setTextFormat(Qt::PlainText);
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    column->addWidget(title_);
}

void ClassicTabSwitcherAppItem::setApp(const ClassicTabSwitcherAppSnapshot& app, bool selected) {
    // Both flags must be worked out before app_ and selected_ are overwritten. first_ makes the
    // first call count as a change even for an unselected snapshot equal to the default one, which
    // would otherwise leave the tile without icon or style.
    const bool iconChanged = first_ || app.path != app_.path;
    const bool changed = first_ || !(app == app_) || selected != selected_;
    first_ = false;
    app_ = app;
    selected_ = selected;
    if (iconChanged) {
        QPixmap pixmap;
        if (icons_ && app_.path)
            pixmap = icons_->iconForPath(*app_.path, iconSize - 2 * iconPadding);
        genericIcon_ = pixmap.isNull();
        if (genericIcon_) {
            pixmap = SystemSymbols::pixmap("app", Theme::muted(), iconSize - 2 * iconPadding,
                                           devicePixelRatioF());
            SystemSymbols::tag(icon_, "app");
        }
        icon_->setPixmap(pixmap);
    }
    if (changed) applyStyle();
}

void ClassicTabSwitcherAppItem::applyStyle() {
    const QString text = QString::fromStdString(classicTabSwitcherTileTitle(app_));
    title_->setFont(Theme::font(12.5, selected_ ? QFont::DemiBold : QFont::Medium));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, Theme::withAlpha(Theme::ink(), selected_ ? 0.9 : 0.72));
    title_->setPalette(palette);
    // One line, cut at the end, as wide as the tile allows.
    const int room = std::max(20, width() - 20);
    // The 20 taken off the width is the two side margins of 10: a tile 160 wide leaves 140 for the
    // text.
    title_->setText(title_->fontMetrics().elidedText(text, Qt::ElideRight, room));
    title_->setToolTip(text);
    title_->setProperty("fullTitle", text);
    // The cast holds because the constructor gives icon_ this kind of effect; the two must change
    // together.
    static_cast<QGraphicsOpacityEffect*>(icon_->graphicsEffect())->setOpacity(selected_ ? 1 : 0.86);
    update();
}

void ClassicTabSwitcherAppItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Five pixels stay free below: in a tile 92 high the shape ends at 87 and its shadow, 4 lower,
    // at 91.
    const QRectF tile = QRectF(rect()).adjusted(1, 1, -1, -5);
    QPainterPath shape;
    shape.addRoundedRect(tile, 14, 14);
    if (selected_) {
        painter.fillPath(shape.translated(0, 4), Theme::withAlpha(Qt::black, 0.08));
        painter.fillPath(shape, Theme::withAlpha(Qt::white, 0.86));
        painter.setPen(QPen(Theme::withAlpha(Theme::teal(), 0.7), 1.4));
    } else {
        painter.fillPath(shape, Theme::withAlpha(Qt::white, 0.14));
        painter.setPen(QPen(Theme::withAlpha(Qt::white, 0.24), 1));
    }
    painter.drawPath(shape);
    // The icon's plate.
    const QRectF plate = QRectF(icon_->geometry());
    QPainterPath plateShape;
    plateShape.addRoundedRect(plate, 12, 12);
    painter.fillPath(plateShape, Theme::withAlpha(Qt::white, selected_ ? 0.58 : 0.42));
}

}  // namespace nuvek
