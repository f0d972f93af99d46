#pragma once

#include <QWidget>

class QHBoxLayout;

namespace nuvek {

// The header band of the settings and sleep sheets: white at 0.4 fading to clear downwards,
// holding one row (24 points in from the sides, 22 from the top, 16 above the content) whose
// items stand 14 points apart.
class SheetHeader final : public QWidget {
  public:
    explicit SheetHeader(QWidget* parent);

    QHBoxLayout& row() const { return *row_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QHBoxLayout* row_;
};

}  // namespace nuvek
