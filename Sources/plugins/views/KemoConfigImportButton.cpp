/*
 * Paints a filled button whose label, symbol, colour and enabled state all follow one importing
 * flag. setImporting is the single place that changes the flag, and the size hint and the painting
 * read the resulting text back from the button.
 */
#include "plugins/views/KemoConfigImportButton.h"

#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/LabelLayout.h"

namespace nuvek {

namespace {

constexpr double kButtonInset = 12;
constexpr int kButtonHeight = 32;

}  // namespace

KemoConfigImportButton::KemoConfigImportButton(QWidget* parent) : QAbstractButton(parent) {
    setFont(Theme::font(12, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Besides setting the flag, this gives the button its first text, accessible name and symbol
    // tag.
    setImporting(false);
}

void KemoConfigImportButton::setImporting(bool importing) {
    // Set before the tag below, because systemImage reads the flag.
    importing_ = importing;
    setText(importing ? QStringLiteral("导入中") : QStringLiteral("下载并导入"));
    setAccessibleName(text());
    setEnabled(!importing);
    SystemSymbols::tag(this, systemImage().toStdString());
    // The two texts differ in width, so the layout has to ask for the size hint again; update
    // alone would only repaint.
    updateGeometry();
    update();
}

QString KemoConfigImportButton::systemImage() const {
    return importing_ ? QStringLiteral("hourglass") : QStringLiteral("square.and.arrow.down");
}

QColor KemoConfigImportButton::fillColor() const {
    return importing_ ? Theme::opacity(Theme::muted(), 0.62) : Theme::accent();
}

QSize KemoConfigImportButton::sizeHint() const {
    // Must be built with the same arguments as in paintEvent, or the reserved width no longer fits
    // what is drawn.
    const LabelLayout label(font(), text(), true, 6);
    return {static_cast<int>(label.width() + 2 * kButtonInset + 1), kButtonHeight};
}

void KemoConfigImportButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, 10);
    painter.fillPath(shape, fillColor());
    if (isDown()) painter.fillPath(shape, Theme::black(0.08));
    const LabelLayout label(font(), text(), true, 6);
    label.paint(painter, box, systemImage(), Theme::white());
}

}  // namespace nuvek
