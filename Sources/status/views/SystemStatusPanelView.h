#pragma once

#include <QScrollArea>

#include "ui/Binding.h"

class QLabel;
class QProgressBar;

namespace nuvek {

class AppModel;
class ModelRefresh;
class StatusPill;
class SystemStatusDetailLine;
class SystemStatusMetricCard;

// The page of the module "系统状态": the download and upload rates and the memory use, sampled
// by the model every second while the page is on screen (it starts the model's timer when shown
// and stops it when hidden).
class SystemStatusPanelView final : public QScrollArea {
    Q_OBJECT

  public:
    SystemStatusPanelView(AppModel& model, ModelRefresh& refresh, QWidget* parent = nullptr);

    StatusPill* pressurePill() const { return pressure_; }
    SystemStatusMetricCard* downloadCard() const { return download_; }
    SystemStatusMetricCard* uploadCard() const { return upload_; }
    SystemStatusMetricCard* memoryCard() const { return memory_; }
    QLabel* updateTimeLabel() const { return updated_; }
    QProgressBar* memoryBar() const { return bar_; }
    const std::vector<SystemStatusDetailLine*>& detailLines() const { return details_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* makeHeader(QWidget* parent);
    QWidget* makeMetrics(QWidget* parent);
    QWidget* makeMemoryPanel(QWidget* parent);
    void bind();

    AppModel& model_;
    Bindings bindings_;
    StatusPill* pressure_ = nullptr;
    SystemStatusMetricCard* download_ = nullptr;
    SystemStatusMetricCard* upload_ = nullptr;
    SystemStatusMetricCard* memory_ = nullptr;
    QLabel* updated_ = nullptr;
    QProgressBar* bar_ = nullptr;
    std::vector<SystemStatusDetailLine*> details_;
};

}  // namespace nuvek
