/*
 * Gives the header its row layout, which callers fill through row(), and paints the wash behind
 * it.
 */
#include "settings/views/SheetHeader.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "ui/Theme.h"

namespace nuvek {

SheetHeader::SheetHeader(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(24, 22, 24, 16);
    row_->setSpacing(14);
}

void SheetHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Built from the current height, so the fade spans the whole band after a resize.
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, Theme::white(0.4));
    wash.setColorAt(1, Theme::clear());
    painter.fillRect(rect(), wash);
}

}  // namespace nuvek
