#pragma once

#include <QAbstractButton>

#include "ui/ShadowCaster.h"

namespace nuvek {

// The capsule "更新" button of the top bar; while busy it reads "处理中" and takes no clicks.
class HeaderUpdateButton final : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

  public:
    explicit HeaderUpdateButton(bool isBusy = false, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool busy_ = false;
};

}  // namespace nuvek
