/*
 * Paints and drives a clickable row for one optimisation batch. The running_ flag picks the
 * symbol, the colours and whether the row reacts; setRunning changes it, and the constructor goes
 * through the same method, so a new row starts out consistent. The size hints and paintEvent share
 * the column constants and labelText, so a change to the painted columns has to be matched in the
 * hints. A click goes straight to the callback given at construction; the row does not mark itself
 * as running.
 */
#include "plugins/views/CompactOptimizationItemRow.h"

#include <QLinearGradient>
#include <QPainter>

#include "plugins/views/TitleOverDetail.h"
#include "ui/ContinuousShape.h"
#include "ui/QtText.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr int kMinimumHeight = 58;
constexpr double kInset = 12;
constexpr double kSpacing = 11;
constexpr double kStateWidth = 24;
constexpr double kTile = 26;
constexpr double kKey = 30;

TitleOverDetail labelText() {
    return {Theme::font(13, QFont::DemiBold), Theme::font(10, QFont::Medium)};
}

}  // namespace

// The batch is moved into item_ first, so the body reads item_ and not the emptied parameter. The
// title is also stored as the button's text, which the size hint and the painting read back.
CompactOptimizationItemRow::CompactOptimizationItemRow(OptimizationBatchItem item, bool isRunning,
                                                       std::function<void()> run, QWidget* parent)
    : QAbstractButton(parent), item_(std::move(item)) {
    setText(qt(item_.title));
    setAccessibleName(text());
    setToolTip(qt(item_.detail));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRunning(isRunning);
    // The callback is invoked unchecked, so it must hold a function: calling an empty
    // std::function throws.
    connect(this, &QAbstractButton::clicked, this, [run = std::move(run)] { run(); });
}

void CompactOptimizationItemRow::setRunning(bool running) {
    running_ = running;
    // A disabled QAbstractButton emits no clicked signal, which is what stops a second run from
    // this row.
    setEnabled(!running);
    SystemSymbols::tag(this, stateSymbol().toStdString());
    update();
}

QString CompactOptimizationItemRow::stateSymbol() const {
    return running_ ? QStringLiteral("hourglass") : QStringLiteral("play.circle.fill");
}

QColor CompactOptimizationItemRow::stateColor() const {
    return running_ ? Theme::opacity(Theme::muted(), 0.55) : Theme::teal();
}

QSize CompactOptimizationItemRow::sizeHint() const {
    const double widest = labelText().width(text(), qt(item_.category));
    // The +1 below makes up for the cast cutting off the fraction: a 100.3-wide label gives 148 +
    // 100.3 + 1 = 249.3, so 249.
    const double width = 2 * kInset + kStateWidth + kTile + widest + kKey + 4 * kSpacing;
    return {static_cast<int>(width + 1), kMinimumHeight};
}

QSize CompactOptimizationItemRow::minimumSizeHint() const {
    // The fixed parts alone, 24 + 24 + 26 + 30 + 44 = 148, so a long title cannot force the row
    // wider. At that width about 10 points remain for the label.
    return {static_cast<int>(2 * kInset + kStateWidth + kTile + kKey + 4 * kSpacing),
            kMinimumHeight};
}

void CompactOptimizationItemRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving each edge in by half a unit keeps the one-unit outline inside the widget instead of
    // being cut at its border.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(box, 15);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, running_ ? Theme::opacity(Theme::muted(), 0.08) : Theme::white(0.88));
    fill.setColorAt(1, running_ ? Theme::white(0.62) : Theme::opacity(Theme::amber(), 0.08));
    painter.fillPath(shape, fill);
    painter.setPen(QPen(running_ ? Theme::white(0.62) : Theme::opacity(Theme::amber(), 0.26), 1));
    painter.drawPath(shape);
    if (isDown()) painter.fillPath(shape, Theme::black(0.04));

    const double middle = box.center().y();
    double x = box.left() + kInset;
    // 1. The state symbol, 17 points in a 24-point column.
    SystemSymbols::paint(painter, stateSymbol().toStdString(),
                         QRectF(x + (kStateWidth - 17) / 2, middle - 8.5, 17, 17), stateColor());
    x += kStateWidth + kSpacing;
    // 2. The batch's symbol on its amber tile.
    const QRectF tile(x, middle - kTile / 2, kTile, kTile);
    painter.fillPath(continuousRoundedRect(tile, 8), Theme::opacity(Theme::amber(), 0.09));
    SystemSymbols::paint(painter, item_.systemImage, tile.adjusted(6, 6, -6, -6), Theme::amber());
    x += kTile + kSpacing;
    // 5. The return key at the trailing edge.
    const QRectF key(box.right() - kInset - kKey, middle - kKey / 2, kKey, kKey);
    painter.fillPath(continuousRoundedRect(key, 9),
                     Theme::opacity(Theme::accent(), running_ ? 0.04 : 0.08));
    SystemSymbols::paint(painter, "return", key.adjusted(9, 9, -9, -9),
                         Theme::opacity(Theme::accent(), running_ ? 0.35 : 0.82));
    // 3. Title over category, each on one line, in what is left.
    const double width = std::max(0.0, key.left() - kSpacing - x);
    labelText().paint(painter, QRectF(x, box.top(), width, box.height()), text(), Theme::ink(),
                      qt(item_.category), Theme::muted());
}

}  // namespace nuvek
