#pragma once

#include <QAbstractButton>

#include <functional>

#include "plugins/OptimizationBatchItem.h"

namespace nuvek {

// One optimisation batch as a compact row that runs it when clicked: a state
// symbol, the batch's symbol, its title over its category, and a return key;
// its tooltip is the batch's detail. While any batch runs the row is disabled
// and shows an hourglass in faded colours.
class CompactOptimizationItemRow final : public QAbstractButton {
    Q_OBJECT

  public:
    CompactOptimizationItemRow(OptimizationBatchItem item, bool isRunning,
                               std::function<void()> run, QWidget* parent = nullptr);

    const OptimizationBatchItem& item() const { return item_; }
    void setRunning(bool running);
    bool isRunning() const { return running_; }
    // The symbol at the leading edge: "play.circle.fill", or "hourglass" while
    // running.
    QString stateSymbol() const;
    QColor stateColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OptimizationBatchItem item_;
    bool running_ = false;
};

}  // namespace nuvek
