#pragma once

#include "ui/controls/HoverIconButton.h"

namespace nuvek {

// A small icon button of the module header, 30 x 29, without shadow; destructive buttons draw
// their symbol in ruby.
class HeaderToolIconButton final : public HoverIconButton {
    Q_OBJECT

  public:
    HeaderToolIconButton(const QString& systemImage, const QString& title, const QColor& tint,
                         bool isDestructive = false, QWidget* parent = nullptr);

    bool isDestructive() const { return destructive_; }
    QColor iconColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;
    double scale() const;
    QSize sizeHint() const override { return {30, 29}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool destructive_;
};

}  // namespace nuvek
