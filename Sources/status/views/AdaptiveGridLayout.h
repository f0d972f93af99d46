#pragma once

#include <QLayout>

#include <limits>
#include <vector>

namespace nuvek {

// A grid of one adaptive column definition: as many columns as fit at the minimum width,
// sharing the width equally up to the maximum (the launcher page's rule), rows as high as their
// tallest item. Narrower than its room, the grid sits centred or at the leading edge.
class AdaptiveGridLayout final : public QLayout {
  public:
    struct Columns {
        double minimum = 0;
        double maximum = std::numeric_limits<double>::infinity();
        double spacing = 0;
        double rowSpacing = 0;
        bool centred = true;
    };

    explicit AdaptiveGridLayout(Columns columns, QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // How many columns a width gives.
    int columnCount(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

  private:
    int arrange(const QRect& rect, bool place) const;

    Columns columns_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace nuvek
