#pragma once

#include <QWidget>

#include "ui/ShadowCaster.h"

class QPainter;

namespace nuvek {

// The raised glass card: a white gradient in a continuous rounded rectangle, a light outline and
// a soft shadow. The card adds no inset of its own: its content brings its margins.
class PremiumPanel : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    PremiumPanel(double radius, double shadowRadius, double shadowY, QWidget* parent = nullptr);

    double radius() const { return radius_; }
    std::optional<ShadowSpec> shadow() const override;

    // The card's look for any rectangle (used by views that draw it themselves).
    static void paintBackground(QPainter& painter, const QRectF& rect, double radius);
    static void paintOutline(QPainter& painter, const QRectF& rect, double radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double radius_;
    double shadowRadius_;
    double shadowY_;
};

}  // namespace nuvek
