#pragma once

#include <vector>

#include "ui/Binding.h"
#include "ui/PremiumPanel.h"

class QLabel;

namespace nuvek {

class Alerts;
class AppModel;
class CompactOptimizationItemRow;
class KemoConfigImportCard;
class ModelRefresh;
class StatusPill;
class ToolbarIconButton;

// "装机插件": the number of batches with the button that opens their folder,
// the import card of the recommended configuration (which asks before it
// overwrites anything), and one row per batch that runs it. While a batch runs
// every row waits; while an import runs its button does.
class DeploymentActionsSection final : public PremiumPanel {
    Q_OBJECT

  public:
    DeploymentActionsSection(AppModel& model, ModelRefresh& refresh, Alerts& alerts,
                             QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    StatusPill* countPill() const { return count_; }
    ToolbarIconButton* folderButton() const { return folder_; }
    KemoConfigImportCard* importCard() const { return import_; }
    // In catalogue order.
    const std::vector<CompactOptimizationItemRow*>& rows() const { return rows_; }
    // True while the overwrite confirmation is up.
    bool isConfirmingImport() const { return confirming_; }

  private:
    void confirmImport();

    AppModel& model_;
    Alerts& alerts_;
    Bindings bindings_;
    QLabel* title_;
    StatusPill* count_;
    ToolbarIconButton* folder_;
    KemoConfigImportCard* import_;
    std::vector<CompactOptimizationItemRow*> rows_;
    bool confirming_ = false;
};

}  // namespace nuvek
