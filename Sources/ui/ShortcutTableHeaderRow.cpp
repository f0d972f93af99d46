/*
 * Paints the table's column titles over a left-to-right gradient. Title positions are worked out
 * from the fixed column widths at each paint, and mouse events pass through to whatever lies
 * beneath.
 */
#include "ui/ShortcutTableHeaderRow.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

ShortcutTableHeaderRow::ShortcutTableHeaderRow(double cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Each column moves x on by its width plus 10, and its title sits 10 further in, so the titles
// start at 10, 66, 248, 558 and 680.
std::array<std::pair<QString, double>, 5> ShortcutTableHeaderRow::titles() const {
    static const char* const names[] = {"启用", "功能", "快捷键", "执行", "说明"};
    std::array<std::pair<QString, double>, 5> titles;
    double x = 0;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        titles[i] = {QString::fromUtf8(names[i]), x + 10};
        // There is one width fewer than there are titles, so the last pass must not read one.
        if (i < columnWidths.size()) x += columnWidths[i] + 10;
    }
    return titles;
}

void ShortcutTableHeaderRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band follows the card's rounded top corners.
    QPainterPath card =
        continuousRoundedRect(QRectF(0, 0, width(), rowHeight + 4 * cornerRadius_), cornerRadius_);
    // The path runs four radii past the row's bottom, so its lower corners fall outside the widget
    // and cut nothing.
    painter.setClipPath(card);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, Theme::chrome());
    band.setColorAt(1, Theme::white(0.66));
    painter.fillRect(rect(), band);
    painter.setFont(Theme::font(12, QFont::Medium));
    painter.setPen(Theme::muted());
    for (const auto& [title, x] : titles()) {
        painter.drawText(QRectF(x, 0, width() - x, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         title);
    }
}

}  // namespace nuvek
