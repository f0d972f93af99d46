/*
 * Draws the cell in two layers and turns a press and release into the action. The owner pushes
 * text and state in through setState(), which hands the active flag to the key capture and
 * repaints when something changed. Painting copies a cached plate for the current look and draws
 * icon and text over it afresh. The plate and the capture view both take their geometry from
 * cellRect(), so the two stay aligned.
 */
#include "ui/HotkeyCell.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr double cellOuterInset = 6;  // outside the button
constexpr double cellLabelHeight = 32;
constexpr double cellLabelInset = 7;
constexpr double cellRadius = 9;

}  // namespace

// The capture view is a child that lets mouse events through, so clicks over it still reach this
// cell.
HotkeyCell::HotkeyCell(QWidget* parent) : QWidget(parent), capture_(new KeyCaptureView(this)) {
    setCursor(Qt::PointingHandCursor);
    // 32 + 12 = 44 pixels: cellRect() centres the button, which leaves 6 above and below it for
    // the shadow.
    setFixedHeight(int(cellLabelHeight) + 12);
    SystemSymbols::tag(this, "keyboard");
    setAccessibleName(QStringLiteral("快捷键"));
}

void HotkeyCell::setOnKeyDown(std::function<void(const QKeyEvent&)> onKeyDown) {
    capture_->setOnKeyDown(std::move(onKeyDown));
}

void HotkeyCell::setState(const QString& text, bool active) {
    const bool changed = text != text_ || active != active_;
    text_ = text;
    active_ = active;
    // Must stay ahead of the early return: the capture view asks for the keyboard focus on active
    // updates, so it has to hear of those that change nothing here.
    capture_->setActive(active);
    if (!changed) return;
    SystemSymbols::tag(this, active ? "record.circle.fill" : "keyboard");
    setAccessibleDescription(shownText());
    QWidget::update();
}

QString HotkeyCell::shownText() const {
    return active_ ? QStringLiteral("按下组合键") : text_;
}

QRectF HotkeyCell::cellRect() const {
    const QRectF area = QRectF(rect()).adjusted(cellOuterInset, 0, -cellOuterInset, 0);
    return QRectF(area.left(), area.center().y() - cellLabelHeight / 2, area.width(),
                  cellLabelHeight);
}

void HotkeyCell::resizeEvent(QResizeEvent*) {
    capture_->setGeometry(cellRect().toRect());
}

void HotkeyCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = cellRect();
    // The plate, shadow and all, is drawn once per look and size and then copied: every row has
    // one, and an antialiased outline costs more than the copy.
    const QString plateKey = active_ ? QStringLiteral("nuvek-hotkey-cell:recording")
                                     : QStringLiteral("nuvek-hotkey-cell");
    // Size and pixel ratio are passed beside the key, so the key itself has to tell apart whatever
    // else the drawing depends on, which is active_. The text is left out of the plate for that
    // reason.
    painter.drawPixmap(
        0, 0, cachedDrawing(plateKey, size(), devicePixelRatioF(), [&](QPainter& plate) {
            // The shadow falls into the cell's own margin.
            shadow_.paint(
                plate, active_
                           ? ShadowSpec{cell,
                                        cellRadius,
                                        false,
                                        Theme::opacity(Theme::accent(), 0.16),
                                        8,
                                        {0, 4}}
                           : ShadowSpec{cell, cellRadius, false, Theme::black(0.025), 4, {0, 2}});
            QLinearGradient fill(cell.topLeft(), cell.bottomRight());
            if (active_) {
                fill.setColorAt(0, Theme::opacity(Theme::accent(), 0.14));
                fill.setColorAt(1, Theme::opacity(Theme::teal(), 0.08));
            } else {
                fill.setColorAt(0, Theme::rgb(0.978, 0.984, 0.99));
                fill.setColorAt(1, Theme::white(0.8));
            }
            const double border = active_ ? 2 : 1;
            // A pen is centred on its path, so the path moves in by half the border, 1 for the
            // 2-pixel one, which keeps the stroke inside the cell.
            const QPainterPath shape = continuousRoundedRect(
                cell.adjusted(border / 2, border / 2, -border / 2, -border / 2), cellRadius);
            plate.fillPath(shape, fill);
            plate.setPen(
                QPen(active_ ? Theme::accent() : Theme::opacity(Theme::line(), 0.65), border));
            plate.drawPath(shape);
        }));

    // Label: icon and text, centred together, shrinking to 78 % before it is cut.
    const QRectF label = cell.adjusted(cellLabelInset, 0, -cellLabelInset, 0);
    const double iconSide = 11;
    const double spacing = 6;
    QFont font = Theme::font(13, QFont::DemiBold, true);
    const QString shown = shownText();
    double textWidth = QFontMetricsF(font).horizontalAdvance(shown);
    const double room = label.width() - iconSide - spacing;
    // With 257 of room, text 300 wide gives a factor of 0.857 and int(11.14) = 11 pixels. Text 400
    // wide stops at 0.78, so 10 pixels, and is still too wide, so the elision below cuts it.
    if (textWidth > room) {
        const double factor = std::max(0.78, room / textWidth);
        font.setPixelSize(std::max(1, int(13 * factor)));
        textWidth = std::min(room, QFontMetricsF(font).horizontalAdvance(shown));
    }
    const double total = iconSide + spacing + textWidth;
    double x = label.center().x() - total / 2;
    SystemSymbols::paint(painter, active_ ? "record.circle.fill" : "keyboard",
                         QRectF(x, label.center().y() - iconSide / 2, iconSide, iconSide),
                         active_ ? Theme::ruby() : Theme::opacity(Theme::accent(), 0.7));
    x += iconSide + spacing;
    painter.setFont(font);
    painter.setPen(active_ ? Theme::accent() : Theme::ink());
    const QFontMetricsF metrics(font);
    // The extra pixel absorbs rounding, so text that just fits is not elided.
    painter.drawText(QRectF(x, label.top(), textWidth + 1, label.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     metrics.elidedText(shown, Qt::ElideRight, textWidth + 1));
}

void HotkeyCell::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, which cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void HotkeyCell::mouseReleaseEvent(QMouseEvent* event) {
    // The whole widget counts, margins included; letting go outside it cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Runs last, with pressed_ already cleared, so the action may call setState() on this cell.
    if (click && action_) action_();
}

}  // namespace nuvek
