#pragma once

#include <QWidget>

#include <array>

namespace nuvek {

// The table's column titles over a chrome-to-white band, 38 points high. Each title starts 10
// points into its column's header cell; the cells are 10 points wider than the row cells under
// them, as the table's columns have always been drawn.
class ShortcutTableHeaderRow final : public QWidget {
    Q_OBJECT

  public:
    // The row cells' widths of the four fixed columns; "说明" takes the rest.
    static constexpr std::array<int, 4> columnWidths = {46, 172, 300, 112};
    static constexpr int rowHeight = 38;

    explicit ShortcutTableHeaderRow(double cornerRadius, QWidget* parent = nullptr);

    // The titles with the x where each begins.
    std::array<std::pair<QString, double>, 5> titles() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double cornerRadius_;
};

}  // namespace nuvek
