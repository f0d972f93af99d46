#pragma once

#include <QCheckBox>

namespace nuvek {

// A check box without a label, drawn in the theme: a small rounded square, filled with the
// accent colour and a white check mark when checked.
class ThemedCheckBox final : public QCheckBox {
    Q_OBJECT

  public:
    explicit ThemedCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {18, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace nuvek
