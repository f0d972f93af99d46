#pragma once

#include <QAbstractButton>
#include <QString>

#include "ui/AnimatedProgress.h"
#include "ui/ShadowCaster.h"

namespace nuvek {

// One module of the navigation strip: symbol and title, a white raised tile when selected. The
// whole tile takes clicks; the change of selection animates over 0.16 s.
class TopModuleButton final : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

  public:
    TopModuleButton(const QString& title, const QString& systemImage, bool selected,
                    QWidget* parent = nullptr);

    bool isSelected() const { return selected_.isOn(); }
    void setSelected(bool selected) { selected_.setOn(selected); }
    QColor symbolColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString systemImage_;
    AnimatedProgress selected_;
};

}  // namespace nuvek
