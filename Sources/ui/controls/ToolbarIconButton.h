#pragma once

#include "ui/ShadowCaster.h"
#include "ui/controls/HoverIconButton.h"

class QPainter;

namespace nuvek {

// An icon button of a toolbar, 34 x 32: tinted symbol on a soft gradient that warms up and grows
// a little while the pointer is over it.
class ToolbarIconButton final : public HoverIconButton, public ShadowCaster {
    Q_OBJECT

  public:
    ToolbarIconButton(const QString& systemImage, const QString& title, const QColor& tint,
                      QWidget* parent = nullptr);

    QColor symbolColor() const;
    // The button at a hover progress, in points.
    void paintButton(QPainter& painter, double hover) const;
    QSize sizeHint() const override { return {34, 32}; }
    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void lookChanged() override { shadowChanged(); }
};

}  // namespace nuvek
