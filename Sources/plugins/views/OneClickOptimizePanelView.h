#pragma once

#include <QScrollArea>

#include <memory>
#include <vector>

namespace nuvek {

class Alerts;
class AppModel;
class DeploymentActionsSection;
class ModelRefresh;
class PluginCenterView;

// The page of the module "插件中心": in one scrolling column the five built-in
// plug-in cards, the batches with the configuration import, and the script
// plug-ins. The page adds nothing of its own; each section follows the model by
// itself.
class OneClickOptimizePanelView final : public QScrollArea {
    Q_OBJECT

  public:
    // The page asks through `alerts` before the configuration import overwrites anything.
    OneClickOptimizePanelView(AppModel& model, ModelRefresh& refresh,
                              std::shared_ptr<Alerts> alerts, QWidget* parent = nullptr);

    // The seven sections, top to bottom.
    const std::vector<QWidget*>& sections() const { return sections_; }
    DeploymentActionsSection* deploymentSection() const;
    PluginCenterView* pluginList() const;

  private:
    std::shared_ptr<Alerts> alerts_;
    std::vector<QWidget*> sections_;
};

}  // namespace nuvek
