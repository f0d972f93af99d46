/*
 * Measures and places items with one routine, arrange(), which runs either as a dry run that
 * returns the height or as the real placement. Column count and width come from
 * LauncherGridColumns::fitting for the width at hand, so nothing is cached between calls. The
 * layout owns the items in its list until takeAt() hands one out.
 */
#include "status/views/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "launcher/views/LauncherGridColumns.h"

namespace nuvek {

AdaptiveGridLayout::AdaptiveGridLayout(Columns columns, QWidget* parent)
    : QLayout(parent), columns_(columns) {
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout() {
    // Deletes the layout items; a widget inside a widget item belongs to its parent widget and is
    // not deleted here.
    for (QLayoutItem* item : items_) delete item;
}

int AdaptiveGridLayout::columnCount(int width) const {
    return LauncherGridColumns::fitting(width, columns_.minimum, columns_.maximum, columns_.spacing)
        .count;
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const {
    // Null past the end is what Qt's loops over a layout stop at.
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// Ownership of the item passes to the caller.
QLayoutItem* AdaptiveGridLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

QSize AdaptiveGridLayout::minimumSize() const {
    const int width = static_cast<int>(std::ceil(columns_.minimum));
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::sizeHint() const {
    return minimumSize();
}

int AdaptiveGridLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool place) const {
    const auto grid = LauncherGridColumns::fitting(rect.width(), columns_.minimum, columns_.maximum,
                                                   columns_.spacing);
    const double leading = columns_.centred ? grid.leading(rect.width()) : 0;
    // Widths are floored while positions keep the fraction. At a width of 100.6, spacing 8 and no
    // leading, columns start at 0, 109 and 217, each 100 wide, so rounding errors do not add up.
    const int columnWidth = static_cast<int>(std::floor(grid.width));
    double y = rect.y();
    std::vector<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        // Hidden widgets count as empty, so they leave no hole in the grid.
        if (!item->isEmpty()) shown.push_back(item);
    }
    // Seven items in three columns give rows starting at 0, 3 and 6. The count must be at least 1,
    // or the loop would never advance.
    for (std::size_t first = 0; first < shown.size(); first += grid.count) {
        const std::size_t end = std::min(shown.size(), first + grid.count);
        int rowHeight = 0;
        for (std::size_t i = first; i < end; ++i) {
            const QLayoutItem* item = shown[i];
            const int height = item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                         : item->sizeHint().height();
            rowHeight = std::max({rowHeight, height, item->minimumSize().height()});
        }
        if (place) {
            for (std::size_t i = first; i < end; ++i) {
                const double x = rect.x() + leading +
                                 static_cast<double>(i - first) * (grid.width + grid.spacing);
                shown[i]->setGeometry(QRect(static_cast<int>(std::round(x)), static_cast<int>(y),
                                            columnWidth, rowHeight));
            }
        }
        // Spacing goes between rows only, not below the last one.
        y += rowHeight + (end < shown.size() ? columns_.rowSpacing : 0);
    }
    return static_cast<int>(std::ceil(y - rect.y()));
}

}  // namespace nuvek
