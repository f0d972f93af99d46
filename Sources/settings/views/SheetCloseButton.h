#pragma once

#include <QAbstractButton>

namespace nuvek {

// The close button of the settings and sleep sheets: a cross in a 34-point rounded square of
// white fading into a trace of ruby, with a glass outline and a faint shadow. Help text "关闭".
class SheetCloseButton final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit SheetCloseButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 34}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nuvek
