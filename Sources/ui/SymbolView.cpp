/*
 * Keeps a symbol's name and colour and paints it over the widget's whole rectangle. Changing
 * either one stores both, renews the widget's tag and schedules a repaint; setting the same pair
 * again does nothing.
 */
#include "ui/SymbolView.h"

#include <QPainter>

#include "ui/SystemSymbols.h"

namespace nuvek {

SymbolView::SymbolView(const QString& name, const QColor& color, int side, QWidget* parent)
    : QWidget(parent), name_(name), color_(color) {
    setFixedSize(side, side);
    // Mouse events go to what lies beneath the icon.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    SystemSymbols::tag(this, name.toStdString());
}

void SymbolView::setSymbol(const QString& name, const QColor& color) {
    if (name == name_ && color == color_) return;
    name_ = name;
    color_ = color;
    SystemSymbols::tag(this, name.toStdString());
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SystemSymbols::paint(painter, name_.toStdString(), QRectF(rect()), color_);
}

}  // namespace nuvek
