#pragma once

#include <QAbstractButton>

namespace nuvek {

// An on/off switch without a label, drawn in the theme: a capsule track, accent-filled when on,
// with a white knob at the end it points to. `clicked(bool)` reports the user's flips only;
// owners show their model's value through `setChecked`, which reports nothing back.
class SwitchToggle final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit SwitchToggle(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {38, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The knob's centre, for pixel checks and for the painter.
    QPointF knobCentre() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace nuvek
