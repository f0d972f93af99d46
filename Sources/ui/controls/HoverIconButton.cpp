/*
 * Keeps the symbol, tint and hover state that a subclass draws from. Pointer enter and leave
 * events flip hover_, whose callback runs the lookChanged() hook, and the setters return early
 * when the new value equals the old one.
 */
#include "ui/controls/HoverIconButton.h"

#include "ui/SystemSymbols.h"

namespace nuvek {

HoverIconButton::HoverIconButton(const QString& systemImage, const QString& title,
                                 const QColor& tint, QWidget* parent)
    : QAbstractButton(parent),
      systemImage_(systemImage),
      tint_(tint),
      hover_(this, 120, [this] { lookChanged(); }) {
    SystemSymbols::tag(this, systemImage.toStdString());
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HoverIconButton::setSystemImage(const QString& systemImage) {
    if (systemImage == systemImage_) return;
    systemImage_ = systemImage;
    SystemSymbols::tag(this, systemImage.toStdString());
    update();
}

void HoverIconButton::setTitle(const QString& title) {
    // The title has no field of its own; the tooltip stores it, so the comparison is made against
    // that.
    if (title == toolTip()) return;
    setToolTip(title);
    setAccessibleName(title);
}

void HoverIconButton::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
    // update() repaints just the button, so the hook lets a subclass refresh what else it derives
    // from the tint, as ToolbarIconButton does with its shadow.
    lookChanged();
}

void HoverIconButton::enterEvent(QEnterEvent* event) {
    hover_.setOn(true);
    QAbstractButton::enterEvent(event);
}

void HoverIconButton::leaveEvent(QEvent* event) {
    hover_.setOn(false);
    QAbstractButton::leaveEvent(event);
}

}  // namespace nuvek
